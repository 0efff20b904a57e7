-- right: TfmMeasures modify
update measures set name = :name, shortname = :shortname, code = :code, def = :def, deleted = :deleted
where mid = :mid
