-- right: login
-- The employees (partners of ktype 2) that are neither deleted nor archived,
-- by name; userid names the program user an employee is, null for none.
select k.kaid, k.name, k.userid
from kagent k
where k.ktype = 2 and coalesce(k.deleted, 0) = 0 and coalesce(k.archived, 0) = 0
order by k.name, k.kaid
