-- right: login
-- How many groups and cards lie right under discount-card group :grpid.
select (select count(*) from disccardgrp g where g.pid = :grpid and g.grpid <> g.pid)
  + (select count(*) from disccards c where c.grpid = :grpid) as cnt
from rdb$database
