-- right: TfmWaybillOut view
-- macro match: words starting = containing
-- The outgoing waybills that shipped serial number :text (match: begins with,
-- equals or contains it, letter case aside; the text is compared as a value):
-- a position that took its goods from a batch carrying the number, or that
-- carries it itself; with the position, in number order. Only documents whose
-- goods lie in warehouses open to the session user.
select r.wbillid, w.num, w.ondate, w.kaid, w.checked, r.posid, w.docid
from (select d.wbillid, d.posid
      from waybilldet d
      join wmatturn t on t.sourceid = d.posid and t.turntype in (-1, 2)
      join serials s on s.posid = t.posid
      where upper(s.serialno) %match upper(cast(:text as varchar(1000)))
      union
      select d.wbillid, d.posid
      from waybilldet d
      join serials s on s.posid = d.posid
      where upper(s.serialno) %match upper(cast(:text as varchar(1000)))) r
join waybilllist w on w.wbillid = r.wbillid
where w.wtype = -1 and coalesce(w.deleted, 0) = 0
  and fn_doc_wh_open(:session_userid, w.wbillid) = 1
order by w.num, w.wbillid, r.posid
