-- right: login
-- One currency; def = 1 marks the base currency.
select c.currid, c.name, c.shortname, c.repshortname, c.repfracname, c.def
from currency c
where c.currid = :currid
