-- right: login
-- Every producer named by a goods item, once, in alphabetical order.
select distinct m.producer
from materials m
where m.producer is not null and m.producer <> ''
order by 1
