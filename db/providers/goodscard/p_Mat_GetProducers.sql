-- right: login
-- Every producer named by a goods item or by the extra data of a position,
-- once, in alphabetical order.
select m.producer
from materials m
where m.producer is not null and m.producer <> ''
union
select ap.producer
from waybilldetap ap
where ap.producer is not null and ap.producer <> ''
order by 1
