-- right: TfmMaterials modify
-- Puts goods group :grpid under group :pid (its own id: at the top). The
-- database refuses a group under itself.
update matgroup set pid = :pid where grpid = :grpid
