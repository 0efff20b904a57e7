-- right: login
-- The bank accounts of a partner with their banks, the default one (def = 1) first.
select a.accid, a.kaid, a.bankid, a.typeid, a.accnum, a.def, b.name, b.mfo, b.coracc
from agentaccount a
join banks b on b.bankid = a.bankid
where a.kaid = :kaid
order by iif(a.def = 1, 0, 1), a.accid
