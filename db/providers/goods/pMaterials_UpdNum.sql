-- right: TfmMaterials modify
-- Puts goods :matid at position :num of its group.
update materials set num = :num where matid = :matid
