-- right: login
-- Per currency the rate in force on a day: the latest one dated on or before
-- it. The base currency counts 1 until a rate of its own is stored.
select r.currid, r.ondate, r.onvalue, r.rateid
from currencyrate r
where r.ondate = (select max(l.ondate) from currencyrate l
                  where l.currid = r.currid and l.ondate <= cast(:ondate as date))
union all
select c.currid, cast(null as date), cast(1 as d_rate), 0
from currency c
where c.def = 1
  and not exists (select 1 from currencyrate l where l.currid = c.currid and l.ondate <= cast(:ondate as date))
