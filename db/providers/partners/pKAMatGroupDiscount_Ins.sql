-- right: TfmKAgent modify
-- A discount of partner :kaid of :onvalue per cent on the goods of group :grpid
-- and of the groups under it.
insert into kamatgroupdiscount (kaid, grpid, onvalue)
values (:kaid, :grpid, :onvalue)
