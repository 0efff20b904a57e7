-- right: TfmMaterials delete
-- The database refuses a group that holds subgroups or goods.
delete from matgroup where grpid = :grpid
