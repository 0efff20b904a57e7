-- right: login
-- The nodes of a tree, the root first and every node after its parent;
-- siblings in the order they were made.
with recursive nodes (id, name, parentid, pos, data, depth) as (
  select id, name, parentid, pos, data, 0
  from customtree
  where treeid = :treeid and ownertype = :ownertype and parentid is null
  union all
  select c.id, c.name, c.parentid, c.pos, c.data, n.depth + 1
  from customtree c
  join nodes n on c.parentid = n.id
)
select id, name, parentid, pos, data from nodes
order by depth, id
