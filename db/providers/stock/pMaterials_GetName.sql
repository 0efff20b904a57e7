-- right: login
-- The name of goods :matid with, in this order, its article, its measure's
-- short name, its group and whether it is counted by serial numbers (1).
select m.name, m.artikul, ms.shortname as msrname, m.grpid, m.serials
from materials m
join measures ms on ms.mid = m.mid
where m.matid = :matid
