-- right: login
-- The kind of charge :ctypeid.
select t.ctypeid, t.name
from chargetype t
where t.ctypeid = :ctypeid
