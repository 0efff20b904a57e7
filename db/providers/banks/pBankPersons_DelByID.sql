-- right: TfmBank modify
-- One contact person the bank's card removed.
delete from bankspersons where personid = :personid and bankid = :bankid
