-- right: login
-- The identity document of a private person or an employee; none gives no row.
select d.kaid, d.docname, d.docseries, d.docnum, d.docwhoproduce, d.docdate
from agentdoc d
where d.kaid = :kaid
