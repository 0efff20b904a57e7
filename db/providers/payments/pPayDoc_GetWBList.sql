-- right: TfmPayDoc view
-- The documents payment :paydocid pays, with their kind.
select w.wtype, w.wbillid
from waybillpay wp
join waybilllist w on w.wbillid = wp.wbillid
where wp.paydocid = :paydocid
order by w.wbillid
