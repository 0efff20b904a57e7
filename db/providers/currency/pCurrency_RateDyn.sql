-- right: login
-- How the rate of a currency goes: every rate, those dated after the day too,
-- the newest first; the columns of pCurrency_RateEx, which the same list reads
-- when the switch is off.
select r.onvalue, r.ondate, r.rateid
from currencyrate r
where r.currid = :currid
order by r.ondate desc
