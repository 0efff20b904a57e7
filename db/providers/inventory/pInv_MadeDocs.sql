-- right: TfmInventory view
-- The write-offs (wtype -5) and opening balances (5) made from inventory
-- :wbillid.
select w.wtype, w.wbillid, w.num
from waybilllist i
join docsrel r on r.rdocid = i.docid
join waybilllist w on w.docid = r.docid
where i.wbillid = :wbillid and i.wtype = 7 and w.wtype in (5, -5)
