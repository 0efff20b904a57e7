-- right: TfmInvoices view
-- macro m: condition
-- The links of the taxed invoices (w) dated from :fromdate to :todate: each
-- invoice's global id, the document it was made from or belongs to and that
-- document's kind (dd). m narrows them.
select w.docid, r.rdocid, dd.doctype as rdoctype, w.wbillid
from waybilllist w
join docsrel r on r.docid = w.docid
join docs dd on dd.docid = r.rdocid
where w.wtype = -9 and w.ondate between :fromdate and :todate %m
order by w.docid, r.rdocid
