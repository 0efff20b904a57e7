-- right: login
-- reserved: rsv
-- The stock batches :ids (one or more, "12,7,40"; bound, so one statement
-- serves lists of any length) on :ondate, as an outgoing document
-- (waybill, movement, write-off, return) takes goods from them: remain (null for a batch not in stock then) and rsv,
-- what stored reservations and the temporary reservations that count for the
-- session hold of it; amount, price, discount and the rest are the batch
-- position's. Only warehouses the session user may work with; purchase prices
-- are withheld from users without the right to see prices.
select d.posid, b.remain, coalesce(b.rsv, 0) as rsv, d.amount, 0 as discount, d.matid, d.wid,
       iif(cast(:session_userid as integer) = 0
           or exists (select 1 from useraccess ua join functions f on f.funid = ua.funid
                      where ua.userid = :session_userid and f.classname = 'f_ShowPrices' and ua.canview = 1),
           d.price, null) as price,
       d.nds, coalesce(d.currid, w.currid) as currid, coalesce(d.onvalue, w.onvalue, 1) as onvalue, 0 as postype,
       m.name as matname, ms.shortname as msrname, m.artikul, m.barcode, coalesce(m.serials, 0) as bysn,
       wh.name as whname, ap.producer, ap.gtd, ap.certnum, ap.certdate
from (select distinct l.id from sp_int_list(:ids) l) l
join waybilldet d on d.posid = l.id
join materials m on m.matid = d.matid
left join waybilllist w on w.wbillid = d.wbillid
left join measures ms on ms.mid = m.mid
left join warehouse wh on wh.wid = d.wid
left join waybilldetap ap on ap.posid = d.posid
left join sp_wmat_batches(:ondate, d.matid, d.wid) b on b.posid = d.posid
where (cast(:session_userid as integer) = 0
       or exists (select 1 from useraccesswh p where p.userid = :session_userid and p.wid = d.wid))
order by d.posid
