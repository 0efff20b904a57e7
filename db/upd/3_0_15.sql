/* What the waybills that ship an invoice or order took of each of its goods
   and service lines (accposid): one row per waybill position, with the
   waybill and whether it is posted. */
create or alter view v_accpos_taken (accposid, wbillid, checked, amount) as
select r.accposid, w.wbillid, w.checked, d.amount
from accoutposrel r
join waybilldet d on d.posid = r.posid
join waybilllist w on w.wbillid = d.wbillid
union all
select r.accposid, w.wbillid, w.checked, s.amount
from accoutsvcrel r
join waybillsvc s on s.posid = r.posid
join waybilllist w on w.wbillid = s.wbillid;

/* The goods positions of documents as their dialogs take them: with the
   goods' name, measure and serial tracking (bysn), the warehouse, the currency
   (the document's unless the position has its own), the additional properties
   and the first serial number. */
create or alter view v_waybilldet_rows (posid, wbillid, wtype, matid, wid, amount, price, discount, nds, currid, onvalue,
                               ondate, ptypeid, num, matname, msrname, artikul, barcode, bysn, whname, currname,
                               producer, gtd, certnum, certdate, cardid, warrantyperiod, warrantyperiodtype, sn) as
select d.posid, d.wbillid, w.wtype, d.matid, d.wid, d.amount, d.price, d.discount, d.nds,
       coalesce(d.currid, w.currid), coalesce(d.onvalue, w.onvalue, 1), d.ondate, d.ptypeid, d.num,
       m.name, ms.shortname, m.artikul, m.barcode, coalesce(m.serials, 0), wh.name, c.shortname,
       ap.producer, ap.gtd, ap.certnum, ap.certdate, ap.cardid, ap.warrantyperiod, ap.warrantyperiodtype,
       (select first 1 s.serialno from serials s where s.posid = d.posid order by s.sid)
from waybilldet d
join waybilllist w on w.wbillid = d.wbillid
join materials m on m.matid = d.matid
left join measures ms on ms.mid = m.mid
left join warehouse wh on wh.wid = d.wid
left join currency c on c.currid = coalesce(d.currid, w.currid)
left join waybilldetap ap on ap.posid = d.posid;
