-- right: login
-- Every service group with its parent; a group outside every group is its own
-- parent here, as goods groups are.
select s.svcid, iif(s.pid is null or s.pid = 0, s.svcid, s.pid) as pid, s.name
from services s where s.isgrp = 1 order by s.svcid
