-- right: login
-- The highest position of the goods in group :grpid (0 for an empty group).
select coalesce(max(m.num), 0) as maxnum
from materials m
where m.grpid = :grpid
