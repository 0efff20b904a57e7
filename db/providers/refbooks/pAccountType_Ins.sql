-- right: TfmAccountType insert
insert into accounttype (typeid, name, def, deleted)
values (:TypeID, :name, :def, :deleted)
