-- right: login
-- The VAT rule of goods :matid: its own rate (grpname empty); else that of the
-- nearest group above it with a rule (grpid and grpname of that group); else
-- grpid -1 and no rate. A rate of -1: not subject to VAT.
with recursive chain (grpid, pid, name, nds, depth) as (
  select g.grpid, g.pid, g.name, g.nds, 1
  from materials m
  join matgroup g on g.grpid = m.grpid
  where m.matid = :matid
  union all
  select g.grpid, g.pid, g.name, g.nds, c.depth + 1
  from chain c
  join matgroup g on g.grpid = c.pid
  where c.nds is null and c.pid <> c.grpid and c.depth < 64
)
select iif(m.nds is not null, coalesce(m.grpid, 0), coalesce(r.grpid, -1)) as grpid,
       iif(m.nds is not null, '', coalesce(r.name, '')) as grpname,
       coalesce(m.nds, r.nds) as nds
from materials m
left join (select first 1 c.grpid, c.name, c.nds from chain c where c.nds is not null order by c.depth) r
  on 1 = 1
where m.matid = :matid
