-- right: login
-- Every currency with the rate in force on a day: the latest one dated on or
-- before it. The base currency counts 1 until a rate of its own is stored.
select c.currid, c.shortname, c.def,
  coalesce(r.onvalue, iif(c.def = 1, 1, null)) as onvalue, r.ondate, coalesce(r.rateid, 0) as rateid
from currency c
left join currencyrate r on r.currid = c.currid
  and r.ondate = (select max(l.ondate) from currencyrate l
                  where l.currid = c.currid and l.ondate <= cast(:ondate as date))
order by c.shortname, c.currid
