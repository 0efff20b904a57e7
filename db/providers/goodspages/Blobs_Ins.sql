-- right: TfmMaterials modify
-- Stores a new picture of goods :ownerid, its bytes bound as :data, and
-- answers the new row's id in the same call.
insert into blobs (ownerid, ownertype, userdata, data)
values (:ownerid, 1000, :userdata, :data)
returning id
