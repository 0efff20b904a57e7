-- right: login
-- Every currency, by name; def = 1 marks the base currency, deleted = 1 one
-- that is no longer offered for new documents.
select c.currid, c.name, c.shortname, c.def, c.deleted, c.repshortname, c.repfracname, c.curtype
from currency c
order by c.name, c.currid
