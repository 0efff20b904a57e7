-- right: TfmServices view
-- macro m: condition
-- The services (never the groups) with their measure, currency and group, by
-- name: those of group :pid when it is given, all others otherwise. The macro
-- m adds a condition on them (s).
select s.svcid, s.name, s.artikul, ms.shortname as msrname, s.price, c.shortname, s.mid, s.currid,
  g.name as grpname, s.istransport, s.isnormed, s.norm, s.notes, s.pid
from services s
left join measures ms on ms.mid = s.mid
left join currency c on c.currid = s.currid
left join services g on g.svcid = s.pid and g.isgrp = 1
where coalesce(s.isgrp, 0) = 0 and (cast(:pid as integer) is null or s.pid = :pid) %m
order by s.name, s.svcid
