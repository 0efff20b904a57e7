-- right: login
-- The kind of account :TypeID; def = 1 marks the default one.
select t.typeid, t.name, t.def, t.deleted
from accounttype t
where t.typeid = :TypeID
