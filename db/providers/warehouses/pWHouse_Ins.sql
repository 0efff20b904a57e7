-- right: TfmWhouse insert
insert into warehouse (wid, name, addr, notes, def, deleted)
values (:wid, :name, :addr, :notes, :def, :deleted)
