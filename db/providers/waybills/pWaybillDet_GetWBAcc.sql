-- right: TfmWaybillOut view
-- The goods positions of outgoing waybill :wbillid that ships an account to a
-- customer or a customer order, each with the line it ships (accposid, 0 for
-- none; realposid is the position's own id). accamount is that line's amount,
-- shippedamount and rsvamount what other posted and unposted waybills took of
-- it.
select d.posid, coalesce(r.accposid, 0) as accposid, d.posid as realposid, d.wbillid, d.matid, d.wid, d.amount,
       a.amount as accamount, d.price, d.discount, d.nds, coalesce(d.currid, w.currid) as currid,
       coalesce(d.onvalue, w.onvalue, 1) as onvalue, d.ondate, d.ptypeid, d.num, 0 as postype,
       m.name as matname, ms.shortname as msrname, m.artikul, m.barcode, coalesce(m.serials, 0) as bysn,
       wh.name as whname, c.shortname as currname, ap.producer, ap.gtd, ap.certnum, ap.certdate, ap.cardid,
       ap.warrantyperiod, ap.warrantyperiodtype,
       (select first 1 s.serialno from serials s where s.posid = d.posid order by s.sid) as sn,
       (select coalesce(sum(t.amount), 0) from v_accpos_taken t
        where t.accposid = r.accposid and t.wbillid <> w.wbillid and t.checked = 1) as shippedamount,
       (select coalesce(sum(t.amount), 0) from v_accpos_taken t
        where t.accposid = r.accposid and t.wbillid <> w.wbillid and t.checked <> 1) as rsvamount
from waybilldet d
join waybilllist w on w.wbillid = d.wbillid
join materials m on m.matid = d.matid
left join measures ms on ms.mid = m.mid
left join warehouse wh on wh.wid = d.wid
left join currency c on c.currid = coalesce(d.currid, w.currid)
left join waybilldetap ap on ap.posid = d.posid
left join accoutposrel r on r.posid = d.posid
left join waybilldet a on a.posid = r.accposid
where d.wbillid = :wbillid and w.wtype = -1
order by d.num, d.posid
