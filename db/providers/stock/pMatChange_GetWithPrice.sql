-- right: login
-- The analogues of goods :matid, with what the stock view shows of each: its
-- names and codes, its group, the note of the analogue link, and the price,
-- currency, rate and date of its last posted arrival on an incoming waybill
-- until :ondate. Purchase prices are withheld from users without the right to
-- see prices.
select m.matid as id, m.name, m.artikul, cn.name as country, m.producer, m.barcode, ms.shortname as msrname,
       g.name as grpname, mc.notes, c.currid, c.shortname, coalesce(lp.onvalue, lw.onvalue, 1) as onvalue,
       lw.ondate, iif(fn_user_sees_prices(cast(:session_userid as integer)) = 1, lp.price, null) as price
from matchange mc
join materials m on m.matid = mc.changeid
left join measures ms on ms.mid = m.mid
left join countries cn on cn.cid = m.cid
left join matgroup g on g.grpid = m.grpid
left join waybilldet lp on lp.posid = (select first 1 d.posid from waybilldet d
                                      join waybilllist w on w.wbillid = d.wbillid
                                      where d.matid = m.matid and w.wtype = 1 and w.checked = 1
                                        and w.ondate <= :ondate
                                      order by w.ondate desc, d.posid desc)
left join waybilllist lw on lw.wbillid = lp.wbillid
left join currency c on c.currid = coalesce(lp.currid, lw.currid)
where mc.matid = :matid
order by m.name
