-- right: login
-- reserved: rsv
-- Incoming prices of goods :matid up to :ondate, from posted incoming waybills
-- and opening balances: lowest, highest and amount-weighted average in the base
-- currency, the last price in its own currency with its rate; and the goods'
-- remain and reserved amount over all warehouses, the temporary reservations
-- that count for the session included. No row for goods that never
-- came in. Purchase prices are withheld from users without the right to see prices.
with
incoming (posid, ondate, price, rate, amount) as (
  select d.posid, w.ondate, cast(d.price as double precision), coalesce(d.onvalue, w.onvalue, 1), d.amount
  from waybilldet d
  join waybilllist w on w.wbillid = d.wbillid
  where d.matid = cast(:matid as integer)
    and w.wtype in (1, 5) and w.checked = 1 and w.deleted = 0
    and w.ondate <= cast(:ondate as timestamp)
),
stats (minprice, maxprice, avgprice, positions) as (
  select min(price * rate), max(price * rate), sum(price * rate * amount) / nullif(sum(amount), 0), count(*)
  from incoming
),
latest (lastinprice, onvalue) as (
  select first 1 price, rate from incoming order by ondate desc, posid desc
),
seesprices (yes) as (
  select iif(cast(:session_userid as integer) = 0
               or exists (select 1 from useraccess ua join functions f on f.funid = ua.funid
                          where ua.userid = :session_userid and f.classname = 'f_ShowPrices' and ua.canview = 1),
             1, 0)
  from rdb$database
)
select iif(v.yes = 1, s.minprice, null) as minprice,
       iif(v.yes = 1, s.maxprice, null) as maxprice,
       iif(v.yes = 1, s.avgprice, null) as avgprice,
       iif(v.yes = 1, l.lastinprice, null) as lastinprice,
       l.onvalue,
       r.remain,
       r.rsv,
       cast(:matid as integer) as matid
from stats s
cross join latest l
cross join seesprices v
cross join sp_wmat_rest(:ondate, :matid, null) r
where s.positions > 0
