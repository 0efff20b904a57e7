-- right: TfmKAgent insert
-- A bank account of a partner; without an order number (def) it takes 0.
insert into agentaccount (accid, kaid, bankid, typeid, accnum, def)
values (:accid, :kaid, :bankid, :typeid, :accnum, coalesce(:def, 0))
