-- right: login
-- Every tax that is not deleted, by name.
select t.taxid, t.name, t.onvalue, t.taxtype, t.deleted
from taxes t
where t.deleted = 0
order by t.name, t.taxid
