-- right: TfmMaterials modify
-- Puts goods item :matid into group :grpid; null takes it out of every group.
update materials set grpid = :grpid where matid = :matid
