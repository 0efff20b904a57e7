-- right: login
-- The currencies that are not deleted, for the navigation tree; def = 1 marks
-- the base currency.
select c.currid, c.shortname, c.name, c.def
from currency c
where coalesce(c.deleted, 0) = 0
order by c.currid
