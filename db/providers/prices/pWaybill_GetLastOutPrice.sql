-- right: login
-- The last selling price of goods :matid to partner :kaid (0: to anyone) up to
-- the end of day :ondate, from posted outgoing waybills, with its currency.
select first 1
       coalesce(d.currid, w.currid, (select first 1 c.currid from currency c where c.def = 1)) as currid,
       d.price
from waybilldet d
join waybilllist w on w.wbillid = d.wbillid
where d.matid = cast(:matid as integer)
  and w.wtype = -1 and w.checked = 1 and w.deleted = 0
  and (cast(:kaid as integer) = 0 or w.kaid = :kaid)
  and cast(w.ondate as date) <= cast(:ondate as date)
order by w.ondate desc, d.posid desc
