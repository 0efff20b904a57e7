-- right: login
-- One discount-card group; no row for an unknown group.
select g.grpid, g.pid, g.name from disccardgrp g where g.grpid = :grpid
