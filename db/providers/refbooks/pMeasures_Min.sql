-- right: login
-- The lowest key of the unit of measures that are not deleted; null in an empty book.
select min(t.mid) as mid
from measures t
where t.deleted = 0
