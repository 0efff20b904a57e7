-- right: login
-- The lowest key of the kind of equipments that are not deleted; null in an empty book.
select min(t.etypeid) as etypeid
from equiptype t
where t.deleted = 0
