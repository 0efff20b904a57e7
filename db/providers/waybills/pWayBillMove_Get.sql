-- right: login
-- The warehouses and intermediary person of movement, write-off or inventory
-- :wbillid, for a user who may view the journal of its kind and to whom its
-- warehouses are open.
select wbm.sourcewid, wbm.destwid, wbm.personid
from waybillmove wbm
join waybilllist w on w.wbillid = wbm.wbillid
where wbm.wbillid = :wbillid
  and fn_has_right(:session_userid, fn_doc_class(w.wtype), 'view')
  and (cast(:session_userid as integer) = 0
       or not exists (select 1 from warehouse wh
                      where wh.wid in (wbm.sourcewid, wbm.destwid)
                        and not exists (select 1 from useraccesswh a
                                        where a.userid = :session_userid and a.wid = wh.wid)))
