-- right: TfmWaybillOut view
-- The goods positions of outgoing waybill :wbillid in their order, with what
-- the document dialog shows of each: goods, warehouse, currency, serial
-- numbers, origin papers, warranty and discount card. fullprice is the price
-- before the discount when it was kept.
select d.posid, d.wbillid, d.matid, d.wid, d.amount, d.price, d.baseprice as fullprice, coalesce(d.discount, 0) as discount,
       d.nds, d.ondate, d.currid, d.ptypeid, d.num, m.name as matname, ms.shortname as msrname, m.artikul,
       wh.name as whname, c.shortname as currname, coalesce(d.onvalue, w.onvalue, 1) as onvalue,
       cast(0 as smallint) as postype, m.barcode, coalesce(m.serials, 0) as bysn,
       (select first 1 s.serialno from serials s where s.posid = d.posid order by s.sid) as sn,
       ap.producer, ap.gtd, ap.certnum, ap.certdate, ap.notes, ap.cardid, dc.num as cardnum, hk.name as holder,
       ap.warrantyperiod, ap.warrantyperiodtype, d.posid as realposid
from waybilldet d
join waybilllist w on w.wbillid = d.wbillid
join materials m on m.matid = d.matid
left join measures ms on ms.mid = m.mid
left join warehouse wh on wh.wid = d.wid
left join currency c on c.currid = coalesce(d.currid, w.currid)
left join waybilldetap ap on ap.posid = d.posid
left join disccards dc on dc.cardid = ap.cardid
left join kagent hk on hk.kaid = dc.kaid
where d.wbillid = :wbillid and w.wtype = -1
order by d.num, d.posid
