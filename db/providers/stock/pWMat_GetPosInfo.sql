-- right: login
-- The price, rate and currency of batch (document position) :posid. The
-- price is a purchase price: withheld from users without the right to see prices.
select iif(cast(:session_userid as integer) = 0
           or exists (select 1 from useraccess ua join functions f on f.funid = ua.funid
                      where ua.userid = :session_userid and f.classname = 'f_ShowPrices' and ua.canview = 1),
           d.price, null) as price,
       coalesce(d.onvalue, w.onvalue, 1) as onvalue, c.shortname
from waybilldet d
left join waybilllist w on w.wbillid = d.wbillid
left join currency c on c.currid = coalesce(d.currid, w.currid)
where d.posid = :posid
