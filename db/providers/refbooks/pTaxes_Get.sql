-- right: login
-- The tax :taxid.
select t.taxid, t.name, t.onvalue, t.taxtype
from taxes t
where t.taxid = :taxid
