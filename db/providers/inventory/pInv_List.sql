-- right: TfmInventory view
-- The inventories that their journal lists to the session user
-- (sp_doc_journal: dated from :fromdate to :todate, posted (:in_checked 1),
-- not posted (0) or both (-1), their warehouse open to him), of warehouse
-- :wid (0: any), with the counted warehouse (wbm.sourcewid); an inventory
-- without one is none. The warehouse is joined to the journal's rows by left
-- joins, which keep the journal's order whatever the optimizer estimates.
select j.wbillid, j.num, j.ondate, j.kaid, j.currid, j.attnum, j.attdate, j.reason, j.checked, j.deleted,
       j.summall, j.wtype, j.nds, j.personid, j.received, j.todate, coalesce(j.defnum, 0) as defnum,
       wbm.sourcewid as wid, wh.name as whname, j.notes, j.docid
from sp_doc_journal(:session_userid, 7, :fromdate, :todate, :in_checked) j
left join waybillmove wbm on wbm.wbillid = j.wbillid
left join warehouse wh on wh.wid = wbm.sourcewid
where wh.wid is not null and (cast(:wid as integer) = 0 or wbm.sourcewid = :wid)
