-- right: login
-- The default warehouse; no row while there is none.
select first 1 w.wid
from warehouse w
where w.def = 1 and w.deleted = 0
