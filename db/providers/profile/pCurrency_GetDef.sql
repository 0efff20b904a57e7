-- right: login
-- The base currency; no row when none is marked.
select first 1 c.currid, c.name, c.shortname, c.repshortname, c.repfracname, c.curtype, c.def
from currency c
where c.def = 1
order by c.currid
