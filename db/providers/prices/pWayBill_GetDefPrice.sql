-- right: login
-- The selling price of goods :matid in price type :ptypeid from the base price
-- :price, in the currency whose rate is :onvalue (else the rate of :currid on
-- :ondate; neither: the base currency). The rule in force for each price type
-- is the item's own, else its group's, else the price type's. Methods:
-- 0 mark-up on the base price, 1 the base price itself, 2 mark-up over the
-- parent price type, 3 discount from it, 4 a fixed price in a currency.
-- Derived prices follow their parents up to a fixed depth; a cycle answers a
-- row marked cycle = 1; a price type switched off for the item gives none either.
with recursive
rules (ptypeid, method, pptypeid, onvalue, currid, withnds, dis) as (
  select ptypeid,
         case when src < 2 and extratype = 1 then 4
              when coalesce(pptypeid, 0) > 0 then iif(extratype = 2, 2, 3)
              when extratype = 1 then 1
              else 0 end,
         pptypeid, coalesce(onvalue, 0), currid, coalesce(withnds, 0), coalesce(dis, 0)
  from (select x.*, row_number() over (partition by x.ptypeid order by x.src) as pick
        from (select mp.ptypeid, 0 as src, mp.extratype, mp.pptypeid, mp.onvalue, mp.currid, mp.withnds, mp.dis
              from matprices mp
              where mp.matid = cast(:matid as integer)
              union all
              select gp.ptypeid, 1, gp.extratype, gp.pptypeid, gp.onvalue, gp.currid, gp.withnds, gp.dis
              from materials m
              join matgroupprices gp on gp.grpid = m.grpid
              where m.matid = :matid
              union all
              select pt.ptypeid, 2, pt.extratype, pt.pptypeid, pt.onvalue, cast(null as integer), 0, 0
              from pricetypes pt) x)
  where pick = 1
),
chain (ptypeid, factor, depth, dis) as (
  select r.ptypeid, cast(1 as double precision), 0, r.dis
  from rules r
  where r.ptypeid = cast(:ptypeid as integer)
  union all
  select p.ptypeid, c.factor * (100 + iif(r.method = 2, r.onvalue, -r.onvalue)) / 100e0, c.depth + 1,
         maxvalue(c.dis, p.dis)
  from chain c
  join rules r on r.ptypeid = c.ptypeid
  join rules p on p.ptypeid = r.pptypeid
  where r.method in (2, 3) and c.depth < 32
),
priced (extra, withnds) as (
  select c.factor * case r.method
           when 4 then cast(r.onvalue as double precision)
                       * coalesce((select first 1 cr.onvalue from currencyrate cr
                                   where cr.currid = r.currid and cr.ondate <= cast(:ondate as date)
                                   order by cr.ondate desc),
                                  (select 1 from currency cu where cu.currid = r.currid and cu.def = 1),
                                  iif(r.currid is null, 1, null))
                       / coalesce(iif(cast(:onvalue as double precision) > 0,
                                      cast(:onvalue as double precision), null),
                                  (select first 1 cr.onvalue from currencyrate cr
                                   where cr.currid = cast(:currid as integer) and cr.ondate <= :ondate
                                   order by cr.ondate desc),
                                  (select 1 from currency cu where cu.currid = :currid and cu.def = 1),
                                  iif(coalesce(cast(:currid as integer), 0) = 0, 1, null))
           when 1 then coalesce(cast(:price as double precision), 0)
           else coalesce(cast(:price as double precision), 0) * (100 + r.onvalue) / 100e0
         end,
         iif(r.method = 4, r.withnds, 0)
  from chain c
  join rules r on r.ptypeid = c.ptypeid
  where r.method in (0, 1, 4) and c.dis = 0
)
-- A chain that reaches the depth limit is a cycle: its row comes first, marked.
select first 1 extra, withnds, cycle
from (select extra, withnds, 0 as cycle from priced where extra is not null
      union all
      select null, 0, 1 from rdb$database where exists (select 1 from chain where depth >= 32))
order by cycle desc
