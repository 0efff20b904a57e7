-- right: login
-- How the rate of a currency went up to a day: every rate dated on or before
-- it, the newest first.
select r.rateid, r.ondate, r.onvalue
from currencyrate r
where r.currid = :currid and r.ondate <= cast(:ondate as date)
order by r.ondate desc
