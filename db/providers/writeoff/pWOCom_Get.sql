-- right: login
-- The commission of write-off or inventory :wbillid, chairman (num 0) first:
-- each person's id and name. Only for a user who may view the document's journal.
select c.num, c.kaid, k.name
from wocommission c
join waybilllist w on w.wbillid = c.wbillid
join kagent k on k.kaid = c.kaid
where c.wbillid = :wbillid
  and fn_has_right(:session_userid, fn_doc_class(w.wtype), 'view')
order by c.num
