-- right: TfmWBReturnIn view
-- macro match: words starting = containing
-- The returns from customers whose positions give back serial number :text
-- (match: begins with, equals or contains it, letter case aside; the text is
-- compared as a value), with the position, in number order. Only returns
-- whose goods lie in warehouses open to the session user.
select w.wbillid, w.num, w.ondate, w.kaid, w.checked, d.posid, w.docid
from waybilldet d
join retrel r on r.posid = d.posid
join waybilllist w on w.wbillid = d.wbillid
where w.wtype = 6 and coalesce(w.deleted, 0) = 0
  and exists (select 1 from serials s
              where s.posid = d.posid and upper(s.serialno) %match upper(cast(:text as varchar(1000))))
  and fn_doc_wh_open(:session_userid, w.wbillid) = 1
order by w.num, w.wbillid, d.posid
