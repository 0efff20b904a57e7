-- right: login
-- The extra taxes (rates) of the goods positions of outgoing waybill, invoice
-- or customer order :wbillid; only of a kind whose journal the session user
-- may view.
select x.posid, x.taxid, x.onvalue
from waybilldettaxes x
join waybilldet d on d.posid = x.posid
join waybilllist w on w.wbillid = d.wbillid
where d.wbillid = :wbillid and w.wtype in (-1, 2, -16)
  and fn_has_right(:session_userid, fn_doc_class(w.wtype), 'view')
order by x.posid, x.taxid
