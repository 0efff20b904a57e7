-- right: login
-- The goods positions of a movement, write-off or return to a supplier
-- :wbillid in their order, with the batch data each carries: price, currency,
-- rate, VAT, serial number and origin papers. Only for a user who may view the
-- journal of the document's kind.
select d.posid, d.wbillid, d.matid, d.wid, d.amount, d.price, coalesce(d.discount, 0) as discount, d.nds,
       d.ondate, d.currid, d.ptypeid, d.num, m.name as matname, ms.shortname as msrname, m.artikul,
       wh.name as whname, c.shortname as currname, coalesce(d.onvalue, w.onvalue, 1) as onvalue,
       cast(0 as smallint) as postype, m.barcode,
       (select first 1 s.serialno from serials s where s.posid = d.posid order by s.sid) as sn,
       ap.producer, ap.gtd, ap.certnum, ap.certdate
from waybilldet d
join waybilllist w on w.wbillid = d.wbillid
join materials m on m.matid = d.matid
left join measures ms on ms.mid = m.mid
left join warehouse wh on wh.wid = d.wid
left join currency c on c.currid = d.currid
left join waybilldetap ap on ap.posid = d.posid
where d.wbillid = :wbillid and w.wtype in (4, -5, -6)
  and (cast(:session_userid as integer) = 0
       or exists (select 1 from useraccess ua join functions f on f.funid = ua.funid
                  where ua.userid = :session_userid and ua.canview = 1 and f.classname = fn_doc_class(w.wtype)))
order by d.num, d.posid
