-- right: TfmWaybillOut view
-- The payment made at once with outgoing waybill :wbillid, when it has one.
select first 1 p.paydocid, p.checked, p.docnum, p.ptypeid, p.total, p.mpersonid, p.accid, p.cashid, p.currid,
       p.ondate
from waybillpay wp
join paydoc p on p.paydocid = wp.paydocid
join waybilllist w on w.wbillid = wp.wbillid
where wp.wbillid = :wbillid and w.wtype = -1
order by p.paydocid
