-- right: login
-- The default kind of equipment; no row while the book has none.
select first 1 t.etypeid
from equiptype t
where t.def = 1 and t.deleted = 0
