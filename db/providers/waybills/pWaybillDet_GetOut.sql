-- right: login
-- The goods positions of outgoing waybill, invoice or customer order :wbillid
-- in their order, with what
-- the document dialog shows of each: goods, warehouse, currency, serial
-- numbers, origin papers, warranty and discount card; only of a document of a
-- kind whose journal the session user may view and whose every warehouse is
-- open to the session user (sp_doc_visible, read first: a
-- left join keeps it ahead of the positions, which it finds by their document's
-- index). fullprice is the price before the discount when it was kept.
select v.posid, v.wbillid, v.matid, v.wid, v.amount, v.price, v.baseprice as fullprice,
       coalesce(v.discount, 0) as discount, v.nds, v.ondate, v.currid, v.ptypeid, v.num, v.matname, v.msrname,
       v.artikul, v.whname, v.currname, v.onvalue, cast(0 as smallint) as postype, v.barcode, v.bysn, v.sn,
       v.producer, v.gtd, v.certnum, v.certdate, v.notes, v.cardid, dc.num as cardnum, hk.name as holder,
       v.warrantyperiod, v.warrantyperiodtype, v.posid as realposid
from sp_doc_visible(:session_userid, :wbillid) o
left join v_waybilldet_rows v on v.wbillid = o.wbillid
left join disccards dc on dc.cardid = v.cardid
left join kagent hk on hk.kaid = dc.kaid
where o.wtype in (-1, 2, -16) and v.posid is not null
order by v.num, v.posid
