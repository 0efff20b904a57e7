-- right: login
-- The number of own enterprises that are not deleted.
select count(*) as firmscount from kagent k where k.ktype = 3 and coalesce(k.deleted, 0) = 0
