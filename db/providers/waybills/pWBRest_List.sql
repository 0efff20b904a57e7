-- right: TfmWBRest view
-- The opening balances for their journal: dated from :fromdate to :todate,
-- posted (:in_checked 1), not posted (0) or both (-1), with their currency,
-- rate and responsible person. Only those whose goods lie in warehouses open
-- to the session user.
select w.wbillid, w.num, w.ondate, w.kaid, w.currid, w.reason, w.checked, w.summall, w.wtype, w.nds, w.personid,
       coalesce(c.shortname, '') as currname, coalesce(w.onvalue, 1) as currrate, p.name as personname, w.notes,
       w.docid, w.summincurr, w.attnum
from waybilllist w
left join kagent p on p.kaid = w.personid
left join currency c on c.currid = w.currid
where w.wtype = 5 and w.ondate between :fromdate and :todate
  and coalesce(w.deleted, 0) = 0
  and (cast(:in_checked as integer) = -1 or w.checked = :in_checked)
  and fn_doc_wh_open(:session_userid, w.wbillid) = 1
order by w.wtype, w.ondate, w.wbillid
