-- right: login
-- The discounts of partner :kaid on single goods items, by goods name.
select d.matid, m.name, m.artikul, d.onvalue
from kamatdiscount d
join materials m on m.matid = d.matid
where d.kaid = :kaid
order by m.name, d.matid
