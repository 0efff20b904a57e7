-- right: login
-- Every unit of measure that is not deleted, by name; def = 1 marks the default one.
select t.mid, t.name, t.shortname, t.code, t.def
from measures t
where t.deleted = 0
order by t.name, t.mid
