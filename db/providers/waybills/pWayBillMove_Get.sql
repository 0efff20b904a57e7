-- right: login
-- The warehouses of movement, write-off or inventory :wbillid (source,
-- destination) and its person; only for a user who may view its journal.
select m.sourcewid, m.destwid, m.personid
from waybillmove m
join waybilllist w on w.wbillid = m.wbillid
where m.wbillid = :wbillid and fn_has_right(:session_userid, fn_doc_class(w.wtype), 'view')
