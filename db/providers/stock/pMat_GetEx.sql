-- right: login
-- The name of goods :matid and the short name of its unit; no row for
-- unknown goods.
select m.name, ms.shortname
from materials m
left join measures ms on ms.mid = m.mid
where m.matid = :matid
