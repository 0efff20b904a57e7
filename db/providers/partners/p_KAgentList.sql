-- right: login
-- Every partner that is not deleted, by name: the supplier choice of the
-- stock view's filter.
select k.kaid, k.name
from kagent k
where coalesce(k.deleted, 0) = 0
order by k.name
