-- right: login
-- The commission of write-off or inventory :wbillid: num 0 the chairman, 1 to 3
-- the members, each with the person's name; only for a user who may view its
-- journal.
select c.num, c.kaid, k.name
from wocommission c
join waybilllist w on w.wbillid = c.wbillid
join kagent k on k.kaid = c.kaid
where c.wbillid = :wbillid and fn_has_right(:session_userid, fn_doc_class(w.wtype), 'view')
order by c.num
