-- right: TfmMaterials modify
-- Rewrites goods group :grpid; a top-level group names itself as parent.
update matgroup set pid = :pid, name = :name, nds = :nds where grpid = :grpid
