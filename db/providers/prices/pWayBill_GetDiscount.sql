-- right: login
-- The discount of partner :kaid on goods :matid, from the partner's discounts,
-- which count only while the partner has a discount header: the most specific
-- wins, first the item's own, then that of its nearest group that has one (the
-- item's group, then the groups above it), then the one for all goods. The
-- discounts per item and per group count while the header's disccustom is 1,
-- the one for all goods while its discforall is 1; discounts per item and group
-- kept without a header count for nothing. No row: no discount.
with recursive
grp (grpid, depth) as (
  select m.grpid, 0 from materials m where m.matid = cast(:matid as integer) and m.grpid is not null
  union all
  select g.pid, grp.depth + 1
  from grp
  join matgroup g on g.grpid = grp.grpid
  where g.pid <> g.grpid and grp.depth < 1000
)
select first 1 discount
from (select md.onvalue as discount, 0 as specificity
      from kadiscount d
      join kamatdiscount md on md.kaid = d.kaid
      where d.kaid = cast(:kaid as integer) and d.disccustom = 1 and md.matid = :matid
      union all
      select gd.onvalue, 1 + grp.depth
      from kadiscount d
      join kamatgroupdiscount gd on gd.kaid = d.kaid
      join grp on grp.grpid = gd.grpid
      where d.kaid = :kaid and d.disccustom = 1
      union all
      select d.onvalue, 2000
      from kadiscount d
      where d.kaid = :kaid and d.discforall = 1)
order by specificity
