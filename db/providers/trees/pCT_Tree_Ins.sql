-- right: login
-- Answers the new node's id in the same call, so that no other session's
-- insert can come between. A parent of 0 is none.
insert into customtree (treeid, ownertype, name, parentid, pos, data)
values (:treeid, :ownertype, :name, nullif(:parentid, 0), :pos, :data)
returning id
