-- right: TfmBank insert
insert into banks (bankid, name, coracc, mfo, address, www, def)
values (:bankid, :name, :coracc, :mfo, :address, :www, :def)
