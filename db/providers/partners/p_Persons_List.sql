-- right: login
-- The employees (partners of ktype 2) that are neither deleted nor archived,
-- by name; userid names the program user an employee is, null for none; job
-- the post, jobtype 0 the director, 1 the chief accountant.
select k.kaid, k.name, k.userid, k.job, k.jobtype
from kagent k
where k.ktype = 2 and coalesce(k.deleted, 0) = 0 and coalesce(k.archived, 0) = 0
order by k.name, k.kaid
