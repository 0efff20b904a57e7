-- right: login
-- The warehouses and intermediary person of movement, write-off or inventory
-- :wbillid, for a user who may view the journal of its kind and to whom its
-- every warehouse is open (sp_doc_visible, read first: a left join keeps it
-- ahead of the row, which it finds by its key).
select wbm.sourcewid, wbm.destwid, wbm.personid
from sp_doc_visible(:session_userid, :wbillid) o
left join waybillmove wbm on wbm.wbillid = o.wbillid
where wbm.wbillid is not null
