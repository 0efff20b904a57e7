-- right: login
-- reserved: rsv
-- The stock batches :ids (one or more, "12,7,40"; bound, so one statement
-- serves lists of any length) on :ondate, as an outgoing document
-- (waybill, movement, write-off, return) takes goods from them: remain (null for a batch not in stock then) and rsv,
-- what stored reservations and the temporary reservations that count for the
-- session hold of it; amount, price, discount and the rest are the batch
-- position's. Only warehouses the session user may work with; purchase prices
-- are withheld from users without the right to see prices. The list leads
-- (a left join), and each batch is found by its key.
select v.posid, b.remain, coalesce(b.rsv, 0) as rsv, v.amount, 0 as discount, v.matid, v.wid,
       iif(fn_user_sees_prices(:session_userid) = 1, v.price, null) as price,
       v.nds, v.currid, v.onvalue, 0 as postype, v.matname, v.msrname, v.artikul, v.barcode, v.bysn, v.whname,
       v.producer, v.gtd, v.certnum, v.certdate
from (select distinct l.id from sp_int_list(:ids) l) l
left join v_waybilldet_rows v on v.posid = l.id
left join sp_wmat_batches(:ondate, v.matid, v.wid) b on b.posid = v.posid
where v.posid is not null
  and (cast(:session_userid as integer) = 0
       or exists (select 1 from useraccesswh p where p.userid = :session_userid and p.wid = v.wid))
order by v.posid
