-- right: login
-- The document positions that moved goods :matid into or out of stock (the
-- arrivals and issues of posted documents), dated from :fromdate to :todate,
-- one row per position in the order they happened: the document, its partner,
-- the amount, the price with its currency and rate, the warehouse (a movement:
-- from fromwid to towid) and remain, the stock of the goods just after the
-- position over the warehouses the list covers (every earlier movement
-- counts, whatever its date). :kaid above 0 keeps that partner's documents,
-- :wtype other than 0 the documents of that kind, :wid above 0 the positions
-- that moved goods at that warehouse (a movement: out of or into it). Only
-- warehouses the session user may work with; the prices of incoming waybills
-- are withheld from users without the right to see prices.
with scoped as (
  select t.sourceid, t.ondate, iif(t.turntype = 1, t.amount, -t.amount) as change
  from wmatturn t
  where t.matid = :matid and t.turntype in (1, -1)
    and (cast(:wid as integer) = 0 or t.wid = :wid)
    and (cast(:session_userid as integer) = 0
         or exists (select 1 from useraccesswh p where p.userid = :session_userid and p.wid = t.wid))),
moves as (
  select s.sourceid, max(s.ondate) as ondate, sum(s.change) as change
  from scoped s
  group by s.sourceid),
running as (
  select m.sourceid, m.ondate, sum(m.change) over (order by m.ondate, m.sourceid) as remain
  from moves m)
select d.posid, w.wtype, w.num, w.ondate, ka.name as kagentname, d.amount,
       iif(w.wtype = 1
           and cast(:session_userid as integer) <> 0
           and not exists (select 1 from useraccess ua join functions f on f.funid = ua.funid
                           where ua.userid = :session_userid and f.classname = 'f_ShowPrices' and ua.canview = 1),
           null, d.price) as price,
       c.shortname, coalesce(d.onvalue, w.onvalue, 1) as onvalue,
       fw.name as fromwh, tw.name as towh, fw.wid as fromwid, tw.wid as towid,
       r.remain, w.wbillid, w.docid
from running r
join waybilldet d on d.posid = r.sourceid
join waybilllist w on w.wbillid = d.wbillid
left join waybillmove mv on mv.wbillid = w.wbillid and w.wtype = 4
left join warehouse fw on fw.wid = coalesce(mv.sourcewid, d.wid)
left join warehouse tw on tw.wid = mv.destwid
left join kagent ka on ka.kaid = w.kaid
left join currency c on c.currid = coalesce(d.currid, w.currid)
where coalesce(w.deleted, 0) = 0 and w.wtype in (1, -1, 4, 5, -5, 6, -6)
  and w.ondate between :fromdate and :todate
  and (cast(:kaid as integer) = 0 or w.kaid = :kaid)
  and (cast(:wtype as integer) = 0 or w.wtype = :wtype)
order by r.ondate, r.sourceid
