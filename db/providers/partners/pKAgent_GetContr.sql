-- right: login
-- The contracts of a partner that are not deleted, oldest first.
select c.docid, c.doctype, c.num, c.ondate, c.todate, c.currid, c.summ, c.amount, c.checked, c.isexternal, c.notes
from contracts c
where c.kaid = :kaid and c.deleted = 0
order by c.ondate, c.docid
