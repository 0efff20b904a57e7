-- right: TfmChargeType insert
insert into chargetype (ctypeid, name, deleted)
values (:ctypeid, :name, :deleted)
