-- right: login
-- The rate in force on a day first: the latest one dated on or before it (the
-- base currency counts 1 until a rate of its own is stored); then the rates
-- dated after the day. A first row dated after the day: none is in force yet.
select r.onvalue, r.ondate, r.rateid
from currencyrate r
where r.currid = :currid
  and r.ondate >= coalesce((select max(l.ondate) from currencyrate l
                            where l.currid = :currid and l.ondate <= cast(:ondate as date)),
                           cast(:ondate as date))
union all
select cast(1 as d_rate), cast(null as date), 0
from currency c
where c.currid = :currid and c.def = 1
  and not exists (select 1 from currencyrate l where l.currid = :currid and l.ondate <= cast(:ondate as date))
order by 2 nulls first
