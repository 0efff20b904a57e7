-- right: TfmCurrency insert
insert into currency (currid, name, shortname, repshortname, repfracname, def, deleted)
values (:currid, :name, :shortname, :repshortname, :repfracname, :def, 0)
