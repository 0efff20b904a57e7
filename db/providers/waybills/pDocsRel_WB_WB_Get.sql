-- right: TfmWaybillOut view
-- The waybill-type documents of kind :doctype (-16: a customer order) that
-- waybill :wbillid ships.
select o.wbillid
from waybilllist w
join docsrel r on r.docid = w.docid
join waybilllist o on o.docid = r.rdocid
where w.wbillid = :wbillid and o.wtype = cast(:doctype as integer)
order by o.wbillid
