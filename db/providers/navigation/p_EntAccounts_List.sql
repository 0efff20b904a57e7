-- right: login
-- The accounts of the own enterprises (partners of ktype 3) that are not
-- deleted, in the enterprises' order of accounts, with their bank and kind.
select a.accid, a.accnum, a.kaid, a.bankid, a.typeid, b.mfo, b.name, t.name as typename, a.def
from agentaccount a
join kagent k on k.kaid = a.kaid
join banks b on b.bankid = a.bankid
join accounttype t on t.typeid = a.typeid
where k.ktype = 3 and k.deleted = 0
order by k.name, a.kaid, a.def, a.accid
