-- right: login
-- Every currency, by name; def = 1 marks the base currency.
select c.currid, c.name, c.shortname, c.def, c.repshortname, c.repfracname
from currency c
order by c.name, c.currid
