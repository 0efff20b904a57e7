-- right: TfmMaterials modify
-- Frees position :num of group :grpid from the other side: the goods at it and
-- before it move one place back, keeping their order.
update materials set num = num - 1 where grpid = :grpid and num <= :num
