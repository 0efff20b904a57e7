-- right: login
-- The contact persons of a bank, in the order they were added.
select p.personid, p.name, p.job, p.phone, p.email, p.notes
from bankspersons p
where p.bankid = :bankid
order by p.personid
