-- right: login
-- Every discount-card group with its parent (a top group is its own parent).
select g.grpid, g.pid, g.name from disccardgrp g order by g.grpid
