-- right: login
-- The web shops by name; their exchange credentials are never read here.
select w.id, w.name from webshops w order by w.name, w.id
