-- right: login
-- The goods groups right under group :pid, by name.
select g.grpid, g.name from matgroup g where g.pid = :pid and g.grpid <> g.pid order by g.name, g.grpid
