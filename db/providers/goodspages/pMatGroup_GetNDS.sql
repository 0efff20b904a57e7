-- right: login
-- The VAT rule of goods group :grpid: agrpid is the group itself when it has a
-- rule of its own, else the nearest group above it that has one (agrpname its
-- name), else -1 with no rate. A rate of -1: not subject to VAT.
with recursive chain (grpid, pid, name, nds, depth) as (
  select g.grpid, g.pid, g.name, g.nds, 1
  from matgroup g
  where g.grpid = :grpid
  union all
  select g.grpid, g.pid, g.name, g.nds, c.depth + 1
  from chain c
  join matgroup g on g.grpid = c.pid
  where c.nds is null and c.pid <> c.grpid and c.depth < 64
)
select coalesce(r.grpid, -1) as agrpid, r.nds as ands, coalesce(r.name, '') as agrpname
from matgroup g
left join (select first 1 c.grpid, c.name, c.nds from chain c where c.nds is not null order by c.depth) r
  on 1 = 1
where g.grpid = :grpid
