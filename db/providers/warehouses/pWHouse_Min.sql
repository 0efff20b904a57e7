-- right: login
-- The lowest key of the warehouses that are not deleted; null when there is none.
select min(w.wid) as wid
from warehouse w
where w.deleted = 0
