-- right: login
-- The price of goods :matid in price type :ptypeid on :ondate computed from the
-- base price :price, in the base currency: the item's own rule, else its
-- group's, else the price type's (methods as in pWayBill_GetDefPrice); a cycle
-- of parents answers a row marked cycle = 1; a price type switched off for
-- the item answers no price.
with
chain as (
  select * from sp_mat_price_chain(cast(:matid as integer), cast(:ptypeid as integer))
),
priced (extra) as (
  select c.factor * case c.method
           when 4 then cast(c.onvalue as double precision)
                       * coalesce((select first 1 cr.onvalue from currencyrate cr
                                   where cr.currid = c.currid and cr.ondate <= cast(:ondate as date)
                                   order by cr.ondate desc),
                                  (select 1 from currency cu where cu.currid = c.currid and cu.def = 1),
                                  iif(c.currid is null, 1, null))
           when 1 then coalesce(cast(:price as double precision), 0)
           else coalesce(cast(:price as double precision), 0) * (100 + c.onvalue) / 100e0
         end
  from chain c
  where c.method in (0, 1, 4) and c.dis = 0
)
-- A chain that reaches the depth limit is a cycle: its row comes first, marked.
select first 1 extra, cycle
from (select extra, 0 as cycle from priced where extra is not null
      union all
      select null, 1 from rdb$database where exists (select 1 from chain where depth >= 32))
order by cycle desc
