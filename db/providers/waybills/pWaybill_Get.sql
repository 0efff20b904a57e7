-- right: login
-- One waybill-type document: its header, total and what its linked payments
-- paid of it; only of a kind whose journal the session user may view. defnum
-- is the VAT-return mark of an outgoing waybill; shipdocid the account or
-- order it ships; nds the VAT rate of an incoming waybill's prices.
select w.wbillid, w.wtype, w.num, w.ondate, w.kaid, w.summall, coalesce(v.summpay, 0) as summpay,
       w.defnum, w.personid, w.received, w.attnum, w.attdate, w.reason, w.entid, w.todate, w.notes, w.currid,
       w.onvalue, w.checked, w.nds, w.shipdocid
from waybilllist w
left join v_waybill_paid v on v.wbillid = w.wbillid
where w.wbillid = :wbillid
  and fn_has_right(:session_userid, fn_doc_class(w.wtype), 'view')
