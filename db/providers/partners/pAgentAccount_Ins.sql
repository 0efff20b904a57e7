-- right: TfmKAgent insert
-- A bank account of a partner.
insert into agentaccount (accid, kaid, bankid, typeid, accnum)
values (:accid, :kaid, :bankid, :typeid, :accnum)
