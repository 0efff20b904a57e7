-- right: login
-- The price, rate and currency of batch (document position) :posid. The
-- price is a purchase price: withheld from users without the right to see prices.
select iif(fn_user_sees_prices(:session_userid) = 1, v.price, null) as price, v.onvalue,
       v.currname as shortname
from v_waybilldet_rows v
where v.posid = :posid
