-- right: login
-- The lowest currency key; null when there is no currency.
select min(c.currid) as currid
from currency c
