-- right: login
-- The contact persons of partner :kaid as the partner list shows them.
select p.personid, p.name, p.post, p.email, p.phone, p.jobtype
from agentpersons p
where p.kaid = :kaid
order by p.personid
