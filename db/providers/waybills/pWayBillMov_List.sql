-- right: TfmWaybillMov view
-- lookup: sourcewid pWHouse_Name whout
-- lookup: destwid pWHouse_Name whin
-- lookup: kaid pKAgent_Name personout
-- lookup: personid pKAgent_Name personin
-- lookup: middlepersonid pKAgent_Name middleperson
-- The movements (:wtype 4) dated from :fromdate to :todate, posted
-- (:in_checked 1), not posted (0) or both (-1), with the names of their source
-- and destination warehouses and of their three persons. A movement is listed
-- only when both its warehouses are open to the session user. The movements are
-- read in the order of ix_waybilllist_wtype_ondate_id, as the plan says, so
-- that their wide rows are never sorted. The names are looked up once per
-- warehouse and person rather than joined on every row.
select wblist.wbillid, wblist.num, wblist.ondate, wblist.kaid, wblist.personid, wblist.currid, wblist.attnum,
       wblist.attdate, wblist.reason, wblist.notes, wblist.checked, wblist.deleted, wblist.defnum, wblist.docid,
       wblist.nds, wblist.received, wblist.todate, wblist.summall, wblist.wtype, wbm.sourcewid, wbm.destwid,
       wbm.personid as middlepersonid
from waybilllist wblist
join waybillmove wbm on wbm.wbillid = wblist.wbillid
where wblist.wtype = :wtype and wblist.ondate between :fromdate and :todate
  and wbm.sourcewid is not null and wbm.destwid is not null
  and coalesce(wblist.deleted, 0) = 0
  and (cast(:in_checked as integer) = -1 or wblist.checked = :in_checked)
  and (cast(:session_userid as integer) = 0
       or (exists (select 1 from useraccesswh a where a.userid = :session_userid and a.wid = wbm.sourcewid)
           and exists (select 1 from useraccesswh a where a.userid = :session_userid and a.wid = wbm.destwid)))
plan join (wblist order ix_waybilllist_wtype_ondate_id index (ix_waybilllist_wtype_ondate_id),
           wbm index (pk_waybillmove))
order by wblist.wtype, wblist.ondate, wblist.wbillid
