-- right: TfmMaterials modify
-- The web and default flags of a stored picture of goods :ownerid.
update blobs set userdata = :userdata
where id = :id and ownerid = :ownerid and ownertype = 1000
