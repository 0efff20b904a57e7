-- right: TfmWaybill view
-- The goods positions of incoming waybills whose serial number equals
-- (:locatetype 0), contains (1) or begins with (2) the typed :text, letter case
-- aside, with their documents (key and global id), by document number. Only
-- documents whose goods lie in warehouses open to the session user, as their
-- journal lists them.
select w.wbillid, w.docid, w.num, w.ondate, w.kaid, w.checked, d.posid
from serials s
join waybilldet d on d.posid = s.posid
join waybilllist w on w.wbillid = d.wbillid
where w.wtype = 1 and coalesce(w.deleted, 0) = 0
  and ((cast(:locatetype as integer) = 0 and upper(s.serialno) = upper(cast(:text as varchar(1000))))
       or (cast(:locatetype as integer) = 1 and upper(s.serialno) containing upper(cast(:text as varchar(1000))))
       or (cast(:locatetype as integer) = 2 and upper(s.serialno) starting with upper(cast(:text as varchar(1000)))))
  and fn_doc_wh_open(:session_userid, w.wbillid) = 1
order by w.num, w.wbillid, d.posid
