-- right: TfmMaterials modify
update matgroup set name = :name where grpid = :grpid
