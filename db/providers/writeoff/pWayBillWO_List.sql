-- right: TfmWriteOff view
-- The write-offs dated from :fromdate to :todate for their journal: from
-- warehouse :wid (0: every one), posted (:checked 1), not posted (0) or both
-- (-1); each with its warehouse and its losses mark (defnum 1). Only
-- write-offs from warehouses open to the session user.
select w.wbillid, w.num, w.ondate, w.kaid, w.currid, w.attnum, w.attdate, w.reason, w.checked, w.summall,
       w.wtype, w.nds, w.personid, w.received, w.todate, w.defnum, coalesce(c.shortname, '') as currname,
       coalesce(w.onvalue, 1) as currrate, coalesce(wh.name, '') as whname, wbm.sourcewid as wid,
       cast(null as varchar(255)) as kafullname, p.name as personname, cast(0 as numeric(18,2)) as summpay,
       w.notes, w.docid, w.summincurr
from waybilllist w
join waybillmove wbm on wbm.wbillid = w.wbillid
left join warehouse wh on wh.wid = wbm.sourcewid
left join kagent p on p.kaid = w.personid
left join currency c on c.currid = w.currid
where w.wtype = -5 and w.ondate between :fromdate and :todate
  and coalesce(w.deleted, 0) = 0
  and (cast(:wid as integer) = 0 or wbm.sourcewid = :wid)
  and (cast(:checked as integer) = -1 or w.checked = :checked)
  and (cast(:session_userid as integer) = 0
       or exists (select 1 from useraccesswh a where a.userid = :session_userid and a.wid = wbm.sourcewid))
order by w.ondate, w.wbillid
