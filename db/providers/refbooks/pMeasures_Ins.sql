-- right: TfmMeasures insert
insert into measures (mid, name, shortname, code, def, deleted)
values (:mid, :name, :shortname, :code, :def, :deleted)
