-- right: TfmBank modify
update banks
set name = :name, coracc = :coracc, mfo = :mfo, address = :address, www = :www, def = :def
where bankid = :bankid
