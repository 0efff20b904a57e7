-- right: TfmChargeType modify
update chargetype set name = :name, deleted = :deleted
where ctypeid = :ctypeid
