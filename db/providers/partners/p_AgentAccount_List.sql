-- right: login
-- The bank accounts of partner :kaid as the partner list shows them.
select a.accid, t.name as typename, a.accnum, b.mfo, b.name
from agentaccount a
join banks b on b.bankid = a.bankid
join accounttype t on t.typeid = a.typeid
where a.kaid = :kaid
order by a.def, a.accid
