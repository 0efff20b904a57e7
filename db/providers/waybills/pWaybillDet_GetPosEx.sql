-- right: TfmWaybillOut view
-- macro ids: ints
-- reserved: rsv
-- The stock positions (batches) the macro ids lists, as positions of a new
-- outgoing document: goods, warehouse, VAT rate, origin papers, the purchase
-- price (withheld from users without the right to see prices), what is on hand
-- (remain) and what is reserved (rsv, the server's temporary reservations that
-- count for the session included). Only warehouses the session user may work
-- with.
select b.posid, b.matid, b.wid, b.arrived + b.expected - b.issued as remain, b.reserved as rsv,
       b.arrived + b.expected - b.issued as amount, cast(0 as numeric(18,4)) as discount,
       iif(cast(:session_userid as integer) = 0
           or exists (select 1 from useraccess ua join functions f on f.funid = ua.funid
                      where ua.userid = :session_userid and f.classname = 'f_ShowPrices' and ua.canview = 1),
           d.price, null) as price,
       coalesce(d.nds, m.nds, 0) as nds, m.name as matname, ms.shortname as msrname, m.artikul, m.barcode,
       wh.name as whname, coalesce(m.serials, 0) as bysn, cast(0 as smallint) as postype,
       (select first 1 s.serialno from serials s where s.posid = b.posid order by s.sid) as sn,
       ap.producer, ap.gtd, ap.certnum, ap.certdate
from wmatbatch b
join waybilldet d on d.posid = b.posid
join materials m on m.matid = b.matid
left join measures ms on ms.mid = m.mid
left join warehouse wh on wh.wid = b.wid
left join waybilldetap ap on ap.posid = b.posid
where b.posid in (%ids)
  and (cast(:session_userid as integer) = 0
       or exists (select 1 from useraccesswh p where p.userid = :session_userid and p.wid = b.wid))
order by b.posid
