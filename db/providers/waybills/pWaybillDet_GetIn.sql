-- right: login
-- The positions of incoming-type document :wbillid (an incoming waybill, an
-- opening balance, or the supplier order a waybill is made from) for its
-- dialog and journal, goods (postype 0) and services
-- (postype 1) in their order: what, where, how many at which price, the price
-- before a spread service share (fullprice), serial numbers, origin papers,
-- the goods' own figures uf1..uf5, and whether a service's cost is spread over
-- the goods prices (svctoprice). Only for a user who may view the journal of
-- the document's kind, and only of a document whose every warehouse is open
-- to him (sp_doc_visible, read first: a left join keeps it ahead of the
-- positions, which it finds by their document's index).
with r as (
  select v.posid, v.wbillid, v.matid, v.matname, v.msrname, v.artikul, v.wid, v.whname, v.amount, v.price,
         v.baseprice as fullprice, coalesce(v.discount, 0) as discount, cast(v.nds as numeric(15,4)) as nds,
         v.ondate, v.currid, v.currname, v.onvalue, v.ptypeid, v.num, cast(0 as smallint) as postype,
         cast(null as numeric(15,4)) as norm, cast(null as integer) as personid, cast(0 as smallint) as svctoprice,
         v.barcode, v.bysn, v.grpid, v.archived, v.sn, v.producer, v.gtd, v.certnum, v.certdate, v.cf1 as uf1,
         v.cf2 as uf2, v.cf3 as uf3, v.cf4 as uf4, v.cf5 as uf5
  from v_waybilldet_rows v
  where v.wbillid = :wbillid
  union all
  select s.posid, s.wbillid, s.svcid, sv.name, ms.shortname, sv.artikul, cast(null as integer),
         cast(null as varchar(64)), s.amount, s.price, s.price, coalesce(s.discount, 0),
         cast(s.nds as numeric(15,4)), w.ondate, coalesce(s.currid, w.currid), c.shortname,
         coalesce(w.onvalue, 1), cast(null as integer), s.num, cast(1 as smallint),
         cast(s.norm as numeric(15,4)), s.personid, coalesce(s.svctoprice, 0), cast(null as varchar(128)),
         cast(0 as smallint), sv.pid, cast(0 as smallint), cast(null as varchar(1000)),
         cast(null as varchar(255)), cast(null as varchar(64)), cast(null as varchar(128)),
         cast(null as timestamp), cast(null as integer), cast(null as integer), cast(null as integer),
         cast(null as integer), cast(null as integer)
  from waybillsvc s
  join waybilllist w on w.wbillid = s.wbillid
  join services sv on sv.svcid = s.svcid
  left join measures ms on ms.mid = sv.mid
  left join currency c on c.currid = coalesce(s.currid, w.currid)
  where s.wbillid = :wbillid)
select r.posid, r.wbillid, r.matid, r.matname, r.msrname, r.artikul, r.wid, r.whname, r.amount, r.price,
       r.fullprice, r.discount, r.nds, r.ondate, r.currid, r.currname, r.onvalue, r.ptypeid, r.num, r.postype,
       r.norm, r.personid, r.svctoprice, r.barcode, r.bysn, r.grpid, r.archived, r.sn, r.producer, r.gtd,
       r.certnum, r.certdate, r.uf1, r.uf2, r.uf3, r.uf4, r.uf5
from sp_doc_visible(:session_userid, :wbillid) o
left join r on r.wbillid = o.wbillid
where o.wtype in (1, 5, 16) and r.posid is not null
order by r.num, r.postype, r.posid
