-- right: TfmMaterials modify
-- Frees position :num of group :grpid: the goods at it and after it move one
-- place on, keeping their order.
update materials set num = num + 1 where grpid = :grpid and num >= :num
