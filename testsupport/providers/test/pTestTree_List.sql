-- right: login
-- The test items as a tree for pickers: item 1 is the group of the others;
-- items dearer than 100 are of type 15, the other items of type 14.
select id, iif(id = 1, 0, 1) as pid, iif(id = 1, 1, iif(price > 100, 15, 14)) as type, name,
       cast(price as varchar(20)) as model
from vt_test_items
where id >= :minid
