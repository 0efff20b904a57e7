-- right: login
-- The service groups right under group :pid, by name.
select s.svcid, s.name from services s
where s.isgrp = 1 and s.pid = :pid and s.svcid <> s.pid
order by s.name, s.svcid
