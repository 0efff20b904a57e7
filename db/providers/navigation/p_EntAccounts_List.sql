-- right: login
-- The accounts of the own enterprises (partners of ktype 3) that are not
-- deleted, in the enterprises' order of accounts.
select a.accid, a.accnum, a.kaid
from agentaccount a
join kagent k on k.kaid = a.kaid
where k.ktype = 3 and k.deleted = 0
order by k.name, a.kaid, a.def, a.accid
