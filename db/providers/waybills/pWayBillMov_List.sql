-- right: TfmWaybillMov view
-- The movements (:wtype 4) dated from :fromdate to :todate, posted
-- (:in_checked 1), not posted (0) or both (-1), with the names of their source
-- and destination warehouses and of their three persons. A movement is listed
-- only when both its warehouses are open to the session user. The movements are
-- read in the order of ix_waybilllist_wtype_ondate_id, as the plan says, so
-- that their wide rows are never sorted.
select wblist.wbillid, wblist.num, wblist.ondate, wblist.kaid, wblist.personid, wblist.currid, wblist.attnum,
       wblist.attdate, wblist.reason, wblist.notes, wblist.checked, wblist.deleted, wblist.defnum, wblist.docid,
       wblist.nds, wblist.received, wblist.todate, wblist.summall, wblist.wtype, wbm.sourcewid, wbm.destwid,
       whouseout.name as whout, whousein.name as whin, pout.name as personout, pin.name as personin,
       pmid.name as middleperson
from waybilllist wblist
join waybillmove wbm on wbm.wbillid = wblist.wbillid
join warehouse whouseout on whouseout.wid = wbm.sourcewid
join warehouse whousein on whousein.wid = wbm.destwid
left join kagent pout on pout.kaid = wblist.kaid
left join kagent pin on pin.kaid = wblist.personid
left join kagent pmid on pmid.kaid = wbm.personid
where wblist.wtype = :wtype and wblist.ondate between :fromdate and :todate
  and coalesce(wblist.deleted, 0) = 0
  and (cast(:in_checked as integer) = -1 or wblist.checked = :in_checked)
  and (cast(:session_userid as integer) = 0
       or (exists (select 1 from useraccesswh a where a.userid = :session_userid and a.wid = wbm.sourcewid)
           and exists (select 1 from useraccesswh a where a.userid = :session_userid and a.wid = wbm.destwid)))
plan join (join (join (join (wblist order ix_waybilllist_wtype_ondate_id index (ix_waybilllist_wtype_ondate_id),
                            wbm index (pk_waybillmove), whouseout index (pk_warehouse), whousein index (pk_warehouse)),
                      pout index (pk_kagent)), pin index (pk_kagent)), pmid index (pk_kagent))
order by wblist.wtype, wblist.ondate, wblist.wbillid
