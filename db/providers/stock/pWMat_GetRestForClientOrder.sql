-- right: login
-- macro d: words desc
-- The batches of goods :matid that a customer order may reserve on :ondate, at
-- warehouse :wid (-1: every warehouse): those in stock (postype 0) and those
-- still expected from supplier orders (postype 1, their expected amount as
-- remain), stock first. For each batch, what can still be taken (amount: the
-- remain less the stored reservations rsv); in the order of their arrival,
-- latest first when the macro d is "desc". Only warehouses the session user may
-- work with; purchase prices are withheld from users without the right to see
-- prices.
with seesprices (yes) as (
  select iif(cast(:session_userid as integer) = 0
               or exists (select 1 from useraccess ua join functions f on f.funid = ua.funid
                          where ua.userid = :session_userid and f.classname = 'f_ShowPrices' and ua.canview = 1),
             1, 0)
  from rdb$database
)
select w.num as docnum, w.ondate as docdate, b.matid, b.wid, wh.name as whname, b.posid,
       b.amount, iif(v.yes = 1, d.price, null) as price, coalesce(d.onvalue, w.onvalue, 1) as onvalue,
       d.nds, d.discount, b.arrival as ondate, coalesce(d.currid, w.currid) as currid, b.postype,
       ap.gtd, ap.certnum, ap.producer, ap.certdate, c.shortname as currname, w.wtype, w.wbillid,
       (select first 1 s.serialno from serials s where s.posid = b.posid order by s.sid) as sn,
       b.rsv
from sp_wmat_batches(:ondate, :matid, cast(:wid as integer)) b
cross join seesprices v
join waybilldet d on d.posid = b.posid
join warehouse wh on wh.wid = b.wid
left join waybilllist w on w.wbillid = d.wbillid
left join waybilldetap ap on ap.posid = b.posid
left join currency c on c.currid = coalesce(d.currid, w.currid)
where b.postype in (0, 1) and b.remain > 0
  and (cast(:session_userid as integer) = 0
       or exists (select 1 from useraccesswh p where p.userid = :session_userid and p.wid = b.wid))
order by b.postype, b.arrival %d, b.posid %d
