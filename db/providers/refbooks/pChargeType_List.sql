-- right: login
-- Every kind of charge that is not deleted, by name.
select t.ctypeid, t.name, t.deleted
from chargetype t
where t.deleted = 0
order by t.name, t.ctypeid
