-- right: login
-- The rate in force at a moment, with the currency's short name; the base
-- currency counts 1 until a rate of its own is stored.
select r.onvalue, r.ondate, r.rateid, c.shortname
from currency c
join currencyrate r on r.currid = c.currid
where c.currid = :currid
  and r.ondate = (select max(l.ondate) from currencyrate l
                  where l.currid = :currid and l.ondate <= cast(:ondate as timestamp))
union all
select cast(1 as d_rate), cast(null as date), 0, c.shortname
from currency c
where c.currid = :currid and c.def = 1
  and not exists (select 1 from currencyrate l where l.currid = :currid and l.ondate <= cast(:ondate as timestamp))
