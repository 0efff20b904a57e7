-- right: login
-- The lowest key of the price types that are not deleted; null when there is none.
select min(p.ptypeid) as ptypeid
from pricetypes p
where p.deleted = 0
