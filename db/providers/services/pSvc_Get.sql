-- right: login
-- One service or service group with its measure's short name.
select s.svcid, s.isgrp, s.name, s.artikul, s.pid, s.mid, ms.shortname as msrname, s.price, s.currid, s.norm,
       s.istransport, s.isnormed, s.notes
from services s
left join measures ms on ms.mid = s.mid
where s.svcid = :svcid
