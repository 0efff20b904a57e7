-- right: login
-- One bank account with its bank's name.
select a.accid, a.kaid, a.accnum, a.typeid, a.bankid, a.def, b.name
from agentaccount a
join banks b on b.bankid = a.bankid
where a.accid = :accid
