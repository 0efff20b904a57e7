-- right: login
-- How many goods groups and goods lie right under goods group :pid.
select (select count(*) from matgroup g where g.pid = :pid and g.grpid <> g.pid)
  + (select count(*) from materials m where m.grpid = :pid) as cnt
from rdb$database
