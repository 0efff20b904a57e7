-- right: TfmOrders view
-- The header of an order or another waybill-type document with its partner's name.
select w.wbillid, w.docid, w.wtype, w.num, w.defnum, w.ondate, w.todate, w.kaid, k.name as kaname, w.entid,
       w.currid, w.onvalue, w.attnum, w.attdate, w.reason, w.notes, w.personid, w.received, w.checked, w.deleted,
       w.summall, w.summincurr, w.nds
from waybilllist w
left join kagent k on k.kaid = w.kaid
where w.wbillid = :wbillid
