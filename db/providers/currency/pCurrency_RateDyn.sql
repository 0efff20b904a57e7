-- right: login
-- How the rate of a currency went up to a day: every rate dated on or before
-- it, the newest first; the columns of pCurrency_RateEx, which the same list
-- reads when the switch is off.
select r.onvalue, r.ondate, r.rateid
from currencyrate r
where r.currid = :currid and r.ondate <= cast(:ondate as date)
order by r.ondate desc
