-- right: login
-- Every goods group with its parent (a top group is its own parent).
select g.grpid, g.pid, g.name from matgroup g order by g.grpid
