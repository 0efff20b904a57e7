-- right: login
-- The goods groups at the top of the tree (a top group is its own parent), by name.
select g.grpid, g.name from matgroup g where g.pid = g.grpid order by g.name, g.grpid
