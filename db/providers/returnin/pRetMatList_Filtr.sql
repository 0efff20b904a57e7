-- right: TfmWBReturnIn view
-- The goods that were ever shipped on a posted outgoing waybill, by name: the
-- goods filter of the list of a partner's shipments.
select mats.matid, mats.name
from materials mats
where exists (select 1 from waybilldet d join waybilllist w on w.wbillid = d.wbillid
              where d.matid = mats.matid and w.wtype = -1 and w.checked = 1 and w.deleted = 0)
order by mats.name, mats.matid
