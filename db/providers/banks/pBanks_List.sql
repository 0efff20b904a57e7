-- right: login
-- The banks, as lists and lookups show them.
select b.bankid, b.name, b.mfo, b.def, b.address, b.www, b.coracc
from banks b
order by b.name, b.bankid
