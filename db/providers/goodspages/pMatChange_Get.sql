-- right: login
-- The analogues of goods :matid: the goods that can stand in for it.
select m.matid as id, m.name, m.artikul, mc.notes
from matchange mc
join materials m on m.matid = mc.changeid
where mc.matid = :matid
order by m.name, m.matid
