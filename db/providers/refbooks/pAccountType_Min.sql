-- right: login
-- The lowest key of the kind of accounts that are not deleted; null in an empty book.
select min(t.typeid) as typeid
from accounttype t
where t.deleted = 0
