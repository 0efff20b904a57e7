-- right: login
-- One contact person; jobtype 0 is the director, 1 the chief accountant.
select p.personid, p.kaid, p.name, p.post, p.phone, p.email, p.notes, p.jobtype
from agentpersons p
where p.personid = :personid
