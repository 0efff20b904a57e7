-- right: login
-- One bank; def = 1 marks the default one.
select b.bankid, b.name, b.mfo, b.address, b.www, b.coracc, b.def
from banks b
where b.bankid = :bankid
