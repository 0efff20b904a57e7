-- right: login
-- The last incoming price of goods :matid up to the end of day :ondate, from
-- posted incoming waybills and opening balances, with its currency. Purchase
-- prices are withheld from users without the right to see prices.
select first 1
       coalesce(d.currid, w.currid, (select first 1 c.currid from currency c where c.def = 1)) as currid,
       iif(cast(:session_userid as integer) = 0
             or exists (select 1 from useraccess ua join functions f on f.funid = ua.funid
                        where ua.userid = :session_userid and f.classname = 'f_ShowPrices' and ua.canview = 1),
           d.price, null) as price
from waybilldet d
join waybilllist w on w.wbillid = d.wbillid
where d.matid = cast(:matid as integer)
  and w.wtype in (1, 5) and w.checked = 1 and w.deleted = 0
  and cast(w.ondate as date) <= cast(:ondate as date)
order by w.ondate desc, d.posid desc
