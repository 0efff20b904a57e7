-- right: TfmEqType insert
insert into equiptype (etypeid, name, def, deleted)
values (:ETypeID, :name, :def, :deleted)
