-- right: login
-- The default unit of measure; no row while the book has none.
select first 1 t.mid
from measures t
where t.def = 1 and t.deleted = 0
