-- right: login
-- The further taxes (rates) of the goods positions of outgoing waybill,
-- account to a customer or customer order :wbillid; of a document whose
-- journal, or the outgoing waybills' journal that ships it, the session user
-- may view, and whose every warehouse is open to that user.
select x.posid, x.taxid, x.onvalue
from waybilldettaxes x
join waybilldet d on d.posid = x.posid
join waybilllist w on w.wbillid = d.wbillid
where d.wbillid = :wbillid and w.wtype in (-1, 2, -16)
  and (fn_has_right(:session_userid, fn_doc_class(w.wtype), 'view')
       or fn_has_right(:session_userid, 'TfmWaybillOut', 'view'))
  and fn_doc_wh_open(:session_userid, :wbillid) = 1
order by x.posid, x.taxid
