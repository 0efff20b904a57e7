-- right: TfmKAgent modify
-- A bank account of partner :kaid; the account dialog names no order number
-- (def), which leaves the stored one.
update agentaccount
set bankid = :bankid, typeid = :typeid, accnum = :accnum, def = coalesce(:def, def)
where accid = :accid and kaid = :kaid
