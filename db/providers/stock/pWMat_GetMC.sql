-- right: login
-- reserved: tmprsv
-- The analogues of goods :matid: each with its stock on :ondate over the
-- warehouses the session user may work with (remain, null when it has none
-- there; rsv, the part reserved by stored documents; tmprsv, what the
-- temporary reservations that count for the session hold of it) and the price, currency
-- and rate of its last posted arrival on an incoming waybill until then.
-- Purchase prices are withheld from users without the right to see prices.
select m.matid as id, m.matid, m.name, m.artikul, ms.shortname as msrname,
       (select sum(b.remain) from sp_wmat_batches(:ondate, m.matid, null) b
        where b.postype = 0
          and (cast(:session_userid as integer) = 0
               or exists (select 1 from useraccesswh p where p.userid = :session_userid and p.wid = b.wid))) as remain,
       (select sum(b.rsv) from sp_wmat_batches(:ondate, m.matid, null) b
        where b.postype = 0
          and (cast(:session_userid as integer) = 0
               or exists (select 1 from useraccesswh p where p.userid = :session_userid and p.wid = b.wid))) as rsv,
       cast(0 as numeric(18,4)) as tmprsv,
       iif(cast(:session_userid as integer) = 0
           or exists (select 1 from useraccess ua join functions f on f.funid = ua.funid
                      where ua.userid = :session_userid and f.classname = 'f_ShowPrices' and ua.canview = 1),
           lp.price, null) as price,
       c.shortname, c.currid, coalesce(lp.onvalue, lw.onvalue, 1) as onvalue, lw.ondate as currdate
from matchange mc
join materials m on m.matid = mc.changeid
left join measures ms on ms.mid = m.mid
left join waybilldet lp on lp.posid = (select first 1 d.posid from waybilldet d
                                      join waybilllist w on w.wbillid = d.wbillid
                                      where d.matid = m.matid and w.wtype = 1 and w.checked = 1
                                        and w.ondate <= :ondate
                                      order by w.ondate desc, d.posid desc)
left join waybilllist lw on lw.wbillid = lp.wbillid
left join currency c on c.currid = coalesce(lp.currid, lw.currid)
where mc.matid = :matid
