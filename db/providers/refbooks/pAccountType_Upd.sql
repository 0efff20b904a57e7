-- right: TfmAccountType modify
update accounttype set name = :name, def = :def, deleted = :deleted
where typeid = :TypeID
