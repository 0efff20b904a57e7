-- right: TfmInventory view
-- The inventories dated from :fromdate to :todate, posted (:checked 1), not
-- posted (0) or both (-1), of warehouse :wid (0: any), with the counted
-- warehouse (wbm.sourcewid); only inventories of warehouses open to the user.
select w.wbillid, w.num, w.ondate, w.kaid, w.currid, w.attnum, w.attdate, w.reason, w.checked,
       coalesce(w.deleted, 0) as deleted, w.summall, w.wtype, w.nds, w.personid, w.received, w.todate,
       coalesce(w.defnum, 0) as defnum, wbm.sourcewid as wid, wh.name as whname, w.notes, w.docid
from waybilllist w
join waybillmove wbm on wbm.wbillid = w.wbillid
join warehouse wh on wh.wid = wbm.sourcewid
where w.wtype = 7 and w.ondate between :fromdate and :todate
  and (cast(:checked as integer) = -1 or w.checked = :checked)
  and (cast(:wid as integer) = 0 or wbm.sourcewid = :wid)
  and (cast(:session_userid as integer) = 0
       or exists (select 1 from useraccesswh p where p.userid = :session_userid and p.wid = wbm.sourcewid))
order by w.ondate, w.wbillid
