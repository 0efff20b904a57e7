-- right: login
-- One goods group; no row for an unknown group.
select g.grpid, g.pid, g.name, g.nds from matgroup g where g.grpid = :grpid
