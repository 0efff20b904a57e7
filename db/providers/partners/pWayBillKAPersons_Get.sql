-- right: login
-- The names of partner :kaid's contact persons, in the order they were entered.
select p.name from agentpersons p where p.kaid = :kaid order by p.personid
