-- right: login
-- The further taxes of goods :matid with their rates.
select t.taxid, t.name, t.taxtype, mt.onvalue
from mattaxes mt
join taxes t on t.taxid = mt.taxid
where mt.matid = :matid
order by t.name, t.taxid
