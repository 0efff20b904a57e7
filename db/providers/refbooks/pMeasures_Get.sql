-- right: login
-- The unit of measure :mid; def = 1 marks the default one.
select t.mid, t.name, t.shortname, t.code, t.def, t.deleted
from measures t
where t.mid = :mid
