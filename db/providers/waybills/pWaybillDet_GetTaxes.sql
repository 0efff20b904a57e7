-- right: TfmWaybillOut view
-- The extra taxes (rates) of the goods positions of waybill :wbillid.
select x.posid, x.taxid, x.onvalue
from waybilldettaxes x
join waybilldet d on d.posid = x.posid
join waybilllist w on w.wbillid = d.wbillid
where d.wbillid = :wbillid and w.wtype = -1
order by x.posid, x.taxid
