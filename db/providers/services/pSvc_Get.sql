-- right: login
-- One service with its measure's short name.
select s.svcid, s.name, s.artikul, ms.shortname as msrname, s.price, s.currid, s.norm, s.istransport, s.isnormed
from services s
left join measures ms on ms.mid = s.mid
where s.svcid = :svcid
