-- right: login
-- The rate in force on a day: the latest one dated on or before it. The base
-- currency counts 1 until a rate of its own is stored.
select r.onvalue, r.ondate, r.rateid
from currencyrate r
where r.currid = :currid
  and r.ondate = (select max(l.ondate) from currencyrate l
                  where l.currid = :currid and l.ondate <= cast(:ondate as date))
union all
select cast(1 as d_rate), cast(null as date), 0
from currency c
where c.currid = :currid and c.def = 1
  and not exists (select 1 from currencyrate l where l.currid = :currid and l.ondate <= cast(:ondate as date))
