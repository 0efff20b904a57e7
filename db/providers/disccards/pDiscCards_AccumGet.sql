-- right: login
-- The turnover thresholds of a discount card, lowest first.
select a.cardid, a.treshold, a.onvalue
from dcaccum a
where a.cardid = :cardid
order by a.treshold
