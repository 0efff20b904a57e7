-- right: login
-- Every partner that is not deleted, by name, for the partner filters of lists.
select ka.kaid, ka.name
from kagent ka
where coalesce(ka.deleted, 0) = 0
order by ka.name, ka.kaid
