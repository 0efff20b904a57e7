-- right: login
-- The root of a tree carries the tree's name and kind.
select id, treeid from customtree
where ownertype = :ownertype and name = :name and parentid is null
order by id
