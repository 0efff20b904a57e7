-- right: login
-- Every kind of equipment that is not deleted, by name; def = 1 marks the default one.
select t.etypeid, t.name, t.def
from equiptype t
where t.deleted = 0
order by t.name, t.etypeid
