-- right: login
-- The discounts of partner :kaid on goods groups, by group name.
select d.grpid, g.name, d.onvalue
from kamatgroupdiscount d
join matgroup g on g.grpid = d.grpid
where d.kaid = :kaid
order by g.name, d.grpid
