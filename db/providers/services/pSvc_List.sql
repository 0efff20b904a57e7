-- right: TfmServices view
-- macro m: condition
-- The services (never their groups) with their measure, currency and group;
-- with :pid only those right under group :pid. m narrows them further by the
-- services' own columns (alias s), as the services list does by group.
-- Read in the order of ix_services_name_svcid, so the wide rows are never
-- sorted.
select s.svcid, s.name, s.artikul, ms.shortname as msrname, s.price, c.shortname, s.mid, s.currid,
  g.name as grpname, s.istransport, s.isnormed, s.norm, s.notes, s.pid
from services s
left join measures ms on ms.mid = s.mid
left join currency c on c.currid = s.currid
left join services g on g.svcid = s.pid and g.isgrp = 1
where coalesce(s.isgrp, 0) = 0 and (cast(:pid as integer) is null or s.pid = :pid) %m
order by s.name, s.svcid
