-- right: login
-- The lowest key of the cash desks that are not deleted; null in an empty book.
select min(t.cashid) as cashid
from cashdesks t
