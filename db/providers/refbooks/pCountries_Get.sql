-- right: login
-- The country :cid.
select t.cid, t.name, t.shortname
from countries t
where t.cid = :cid
