-- right: login
-- purchase: price
-- The goods positions of a movement, write-off or return to a supplier :wbillid
-- in their order, with the batch data each carries: price, currency, rate, VAT,
-- serial number and origin papers. Only for a user who may view the journal of
-- the document's kind, and only of a document whose every warehouse is open to
-- him (sp_doc_visible, read first: a left join keeps it ahead of the positions,
-- which it finds by their document's index).
select v.posid, v.wbillid, v.matid, v.wid, v.amount, v.price, coalesce(v.discount, 0) as discount, v.nds,
       v.ondate, v.currid, v.ptypeid, v.num, v.matname, v.msrname, v.artikul, v.whname, v.currname, v.onvalue,
       cast(0 as smallint) as postype, v.barcode, v.sn, v.producer, v.gtd, v.certnum, v.certdate
from sp_doc_visible(:session_userid, :wbillid) o
left join v_waybilldet_rows v on v.wbillid = o.wbillid
where o.wtype in (4, -5, -6) and v.posid is not null
order by v.num, v.posid
