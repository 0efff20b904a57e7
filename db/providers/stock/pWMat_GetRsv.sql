-- right: login
-- The positions of documents that hold goods :matid reserved (reservation
-- turns of kinds 2 and -16), dated from :fromdate to :todate, one row per
-- position, by document: the document and its partner, the amount held, the
-- warehouse it is held at (name), the position's price with its currency and
-- rate, and pricein, the purchase price of the batches it holds in the
-- position's currency (withheld from users without the right to see prices).
-- :kaid above 0 keeps that partner's documents, :wtype (null: any) the
-- documents of that kind, :wid above 0 what is held at that warehouse. Only
-- warehouses the session user may work with.
with held as (
  select t.sourceid, max(t.wid) as wid, sum(t.amount) as amount,
         sum(cast(t.amount as double precision) * b.price * coalesce(b.onvalue, bw.onvalue, 1))
           / nullif(sum(cast(t.amount as double precision)), 0) as basecost
  from wmatturn t
  join waybilldet b on b.posid = t.posid
  left join waybilllist bw on bw.wbillid = b.wbillid
  where t.matid = :matid and t.turntype in (2, -16)
    and (cast(:wid as integer) = 0 or t.wid = :wid)
    and (cast(:session_userid as integer) = 0
         or exists (select 1 from useraccesswh p where p.userid = :session_userid and p.wid = t.wid))
  group by t.sourceid)
select d.posid, w.wtype, w.wbillid, w.ondate, w.num, h.amount, wh.name, d.price, c.shortname,
       coalesce(d.onvalue, w.onvalue, 1) as onvalue, w.kaid, ka.name as kagentname,
       iif(cast(:session_userid as integer) = 0
           or exists (select 1 from useraccess ua join functions f on f.funid = ua.funid
                      where ua.userid = :session_userid and f.classname = 'f_ShowPrices' and ua.canview = 1),
           cast(h.basecost / coalesce(d.onvalue, w.onvalue, 1) as numeric(18,6)), null) as pricein
from held h
join waybilldet d on d.posid = h.sourceid
join waybilllist w on w.wbillid = d.wbillid
join warehouse wh on wh.wid = h.wid
left join kagent ka on ka.kaid = w.kaid
left join currency c on c.currid = coalesce(d.currid, w.currid)
where coalesce(w.deleted, 0) = 0
  and w.ondate between :fromdate and :todate
  and (cast(:kaid as integer) = 0 or w.kaid = :kaid)
  and (cast(:wtype as integer) is null or w.wtype = :wtype)
order by w.wbillid, d.posid
