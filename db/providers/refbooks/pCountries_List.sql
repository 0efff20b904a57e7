-- right: login
-- Every country that is not deleted, by name.
select t.cid, t.name, t.shortname
from countries t
order by t.name, t.cid
