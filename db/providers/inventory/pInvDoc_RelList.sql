-- right: TfmInventory view
-- The write-offs (wtype -5) and opening balances (5) made from the inventories
-- dated from :fromdate to :todate: pid the inventory, wbillid and docid the
-- document made.
select i.wbillid as pid, w.wtype, w.wbillid, w.docid, w.num, w.ondate, w.checked
from waybilllist i
join docsrel r on r.rdocid = i.docid
join waybilllist w on w.docid = r.docid
where i.wtype = 7 and i.ondate between :fromdate and :todate and w.wtype in (5, -5)
order by i.wbillid, w.wtype
