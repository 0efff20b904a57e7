-- right: login
-- The default own enterprise; no row when there is none.
select first 1 k.kaid
from kagent k
where k.ktype = 3 and k.def = 1 and k.deleted = 0
order by k.kaid
