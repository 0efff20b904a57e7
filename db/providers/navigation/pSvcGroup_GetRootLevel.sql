-- right: login
-- The service groups outside every group, by name.
select s.svcid, s.name from services s
where s.isgrp = 1 and (s.pid is null or s.pid = 0 or s.pid = s.svcid)
order by s.name, s.svcid
