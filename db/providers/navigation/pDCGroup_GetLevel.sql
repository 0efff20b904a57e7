-- right: login
-- The discount-card groups right under group :pid, by name.
select g.grpid, g.name from disccardgrp g where g.pid = :pid and g.grpid <> g.pid order by g.name, g.grpid
