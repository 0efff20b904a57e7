-- right: login
-- Every kind of account that is not deleted, by name; def = 1 marks the default one.
select t.typeid, t.name, t.def
from accounttype t
where t.deleted = 0
order by t.name, t.typeid
