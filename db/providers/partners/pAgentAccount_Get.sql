-- right: login
-- The bank accounts of partner :kaid for the card, in their order number, with
-- the bank's code and name and the account type's name.
select a.accid, a.kaid, a.accnum, a.typeid, a.bankid, a.def, b.mfo, b.name as bankname, t.name as typename
from agentaccount a
join banks b on b.bankid = a.bankid
join accounttype t on t.typeid = a.typeid
where a.kaid = :kaid
order by a.def, a.accid
