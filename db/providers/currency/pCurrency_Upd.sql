-- right: TfmCurrency modify
update currency
set name = :name, shortname = :shortname, repshortname = :repshortname, repfracname = :repfracname, def = :def
where currid = :currid
