-- right: login
-- The kind of equipment :ETypeID; def = 1 marks the default one.
select t.etypeid, t.name, t.def, t.deleted
from equiptype t
where t.etypeid = :ETypeID
