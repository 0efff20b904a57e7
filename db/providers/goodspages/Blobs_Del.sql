-- right: TfmMaterials modify
-- Removes one stored picture of goods :ownerid.
delete from blobs where id = :id and ownerid = :ownerid and ownertype = 1000
