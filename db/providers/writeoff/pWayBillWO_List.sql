-- right: TfmWriteOff view
-- The write-offs that their journal lists to the session user
-- (sp_doc_journal: dated from :fromdate to :todate, posted (:in_checked 1),
-- not posted (0) or both (-1), their warehouse open to him), from warehouse
-- :wid (0: every one); each with its warehouse and its losses mark (defnum
-- 1); a write-off without its warehouse row is none. Everything is joined to
-- the journal's rows by left joins, which keep the journal's order whatever
-- the optimizer estimates.
select j.wbillid, j.num, j.ondate, j.kaid, j.currid, j.attnum, j.attdate, j.reason, j.checked, j.summall,
       j.wtype, j.nds, j.personid, j.received, j.todate, j.defnum, coalesce(c.shortname, '') as currname,
       coalesce(j.onvalue, 1) as currrate, coalesce(wh.name, '') as whname, wbm.sourcewid as wid,
       cast(null as varchar(255)) as kafullname, p.name as personname, cast(0 as numeric(18,2)) as summpay,
       j.notes, j.docid, j.summincurr
from sp_doc_journal(:session_userid, -5, :fromdate, :todate, :in_checked) j
left join waybillmove wbm on wbm.wbillid = j.wbillid
left join warehouse wh on wh.wid = wbm.sourcewid
left join kagent p on p.kaid = j.personid
left join currency c on c.currid = j.currid
where wbm.wbillid is not null and (cast(:wid as integer) = 0 or wbm.sourcewid = :wid)
