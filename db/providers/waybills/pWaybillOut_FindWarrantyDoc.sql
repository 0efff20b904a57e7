-- right: TfmWaybillOut view
-- macro match: words starting = containing
-- The outgoing waybills whose warranty card number begins with, equals or
-- contains (match) :text, letter case aside; the text is compared as a value.
-- In card number order. Only documents whose goods lie in warehouses open to
-- the session user.
select w.wbillid, upper(c.num) as num, w.kaid, w.ondate, w.checked, w.docid
from warrantydocs c
join waybilllist w on w.wbillid = c.wbillid
where upper(c.num) %match upper(cast(:text as varchar(255)))
  and w.wtype = -1 and coalesce(w.deleted, 0) = 0
  and fn_doc_wh_open(:session_userid, w.wbillid) = 1
order by 2, w.wbillid
