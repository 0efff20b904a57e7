-- right: TfmWaybillOut modify
-- Forgets the goods waybill form's values of outgoing waybill :wbillid; the
-- form writes them whole again after it.
delete from wbtorg12 t
where t.wbillid = :wbillid
  and exists (select 1 from waybilllist w where w.wbillid = t.wbillid and w.wtype = -1)
