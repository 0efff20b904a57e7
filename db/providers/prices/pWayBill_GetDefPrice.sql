-- right: login
-- The selling price of goods :matid in price type :ptypeid from the base price
-- :price, in the currency whose rate is :onvalue (else the rate of :currid on
-- :ondate; neither: the base currency). The rule in force for each price type
-- is the item's own, else its group's, else the price type's. Methods:
-- 0 mark-up on the base price, 1 the base price itself, 2 mark-up over the
-- parent price type, 3 discount from it, 4 a fixed price in a currency.
-- Derived prices follow their parents up to a fixed depth; a cycle answers a
-- row marked cycle = 1; a price type switched off for the item gives none either.
with
chain as (
  select * from sp_mat_price_chain(cast(:matid as integer), cast(:ptypeid as integer))
),
priced (extra, withnds) as (
  select c.factor * case c.method
           when 4 then cast(c.onvalue as double precision)
                       * coalesce((select first 1 cr.onvalue from currencyrate cr
                                   where cr.currid = c.currid and cr.ondate <= cast(:ondate as date)
                                   order by cr.ondate desc),
                                  (select 1 from currency cu where cu.currid = c.currid and cu.def = 1),
                                  iif(c.currid is null, 1, null))
                       / coalesce(iif(cast(:onvalue as double precision) > 0,
                                      cast(:onvalue as double precision), null),
                                  (select first 1 cr.onvalue from currencyrate cr
                                   where cr.currid = cast(:currid as integer) and cr.ondate <= :ondate
                                   order by cr.ondate desc),
                                  (select 1 from currency cu where cu.currid = :currid and cu.def = 1),
                                  iif(coalesce(cast(:currid as integer), 0) = 0, 1, null))
           when 1 then coalesce(cast(:price as double precision), 0)
           else coalesce(cast(:price as double precision), 0) * (100 + c.onvalue) / 100e0
         end,
         iif(c.method = 4, c.withnds, 0)
  from chain c
  where c.method in (0, 1, 4) and c.dis = 0
)
-- A chain that reaches the depth limit is a cycle: its row comes first, marked.
select first 1 extra, withnds, cycle
from (select extra, withnds, 0 as cycle from priced where extra is not null
      union all
      select null, 0, 1 from rdb$database where exists (select 1 from chain where depth >= 32))
order by cycle desc
