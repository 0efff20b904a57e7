-- right: TfmWaybillOut insert
-- macro ids: ints
-- The goods lines :ids (one or more) of accounts to customers and customer
-- orders, as an outgoing waybill that ships them takes them over: each keeps
-- its line's id (posid, accposid, realposid) until the waybill is saved.
-- accamount is the line's amount, shippedamount what posted waybills shipped
-- of it, rsvamount what unposted waybills made from it hold. Only warehouses
-- the session user may work with.
select d.posid, d.posid as accposid, d.posid as realposid, d.wbillid, d.matid, d.wid, d.amount,
       d.amount as accamount, d.price, d.discount, d.nds, coalesce(d.currid, w.currid) as currid,
       coalesce(d.onvalue, w.onvalue, 1) as onvalue, d.ondate, d.ptypeid, d.num, 0 as postype,
       m.name as matname, ms.shortname as msrname, m.artikul, m.barcode, coalesce(m.serials, 0) as bysn,
       wh.name as whname, c.shortname as currname, ap.producer, ap.gtd, ap.certnum, ap.certdate, ap.cardid,
       ap.warrantyperiod, ap.warrantyperiodtype,
       (select first 1 s.serialno from serials s where s.posid = d.posid order by s.sid) as sn,
       (select coalesce(sum(t.amount), 0) from v_accpos_taken t
        where t.accposid = d.posid and t.checked = 1) as shippedamount,
       (select coalesce(sum(t.amount), 0) from v_accpos_taken t
        where t.accposid = d.posid and t.checked <> 1) as rsvamount
from waybilldet d
join waybilllist w on w.wbillid = d.wbillid
join materials m on m.matid = d.matid
left join measures ms on ms.mid = m.mid
left join warehouse wh on wh.wid = d.wid
left join currency c on c.currid = coalesce(d.currid, w.currid)
left join waybilldetap ap on ap.posid = d.posid
where d.posid in (%ids) and w.wtype in (2, -16)
  and (cast(:session_userid as integer) = 0
       or exists (select 1 from useraccesswh p where p.userid = :session_userid and p.wid = d.wid))
order by d.num, d.posid
