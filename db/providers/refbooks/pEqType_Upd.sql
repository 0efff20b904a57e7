-- right: TfmEqType modify
update equiptype set name = :name, def = :def, deleted = :deleted
where etypeid = :ETypeID
