-- right: login
-- The pictures of goods :ownerid in the order they were stored. userdata:
-- bit 0 published on the web, bit 1 the default picture.
select b.id, b.data, b.userdata
from blobs b
where b.ownerid = :ownerid and b.ownertype = 1000
order by b.id
