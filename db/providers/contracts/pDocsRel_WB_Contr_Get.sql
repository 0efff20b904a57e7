-- right: TfmWaybillOut view
-- The contract of kind :doctype (-8 with a customer, 8 with a supplier) that
-- waybill :wbillid belongs to.
select c.docid as rdocid
from waybilllist w
join docsrel r on r.docid = w.docid
join contracts c on c.docid = r.rdocid
where w.wbillid = :wbillid and c.doctype = cast(:doctype as integer)
order by c.docid
