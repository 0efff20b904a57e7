-- right: login
-- One rate of a currency.
select r.rateid, r.currid, r.ondate, r.onvalue
from currencyrate r
where r.rateid = :rateid
