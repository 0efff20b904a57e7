-- right: login
-- The positions of incoming-type document :wbillid (an incoming waybill, an
-- opening balance, or the supplier order a waybill is made from) for its
-- dialog and journal, goods (postype 0) and services
-- (postype 1) in their order: what, where, how many at which price, the price
-- before a spread service share (fullprice), serial numbers, origin papers,
-- the goods' own figures uf1..uf5, and whether a service's cost is spread over
-- the goods prices (svctoprice). Only for a user who may view the journal of
-- the document's kind.
select r.posid, r.wbillid, r.matid, r.matname, r.msrname, r.artikul, r.wid, r.whname, r.amount, r.price,
       r.fullprice, r.discount, r.nds, r.ondate, r.currid, r.currname, r.onvalue, r.ptypeid, r.num, r.postype,
       r.norm, r.personid, r.svctoprice, r.barcode, r.bysn, r.grpid, r.archived, r.sn, r.producer, r.gtd,
       r.certnum, r.certdate, r.uf1, r.uf2, r.uf3, r.uf4, r.uf5
from (select d.posid, d.wbillid, d.matid, m.name as matname, ms.shortname as msrname, m.artikul, d.wid,
             wh.name as whname, d.amount, d.price, d.baseprice as fullprice, coalesce(d.discount, 0) as discount,
             cast(d.nds as numeric(15,4)) as nds, d.ondate, coalesce(d.currid, w.currid) as currid,
             c.shortname as currname, coalesce(d.onvalue, w.onvalue, 1) as onvalue, d.ptypeid, d.num,
             cast(0 as smallint) as postype, cast(null as numeric(15,4)) as norm, cast(null as integer) as personid,
             cast(0 as smallint) as svctoprice, m.barcode, coalesce(m.serials, 0) as bysn, m.grpid,
             coalesce(m.archived, 0) as archived,
             (select first 1 s.serialno from serials s where s.posid = d.posid order by s.sid) as sn,
             ap.producer, ap.gtd, ap.certnum, ap.certdate,
             m.cf1 as uf1, m.cf2 as uf2, m.cf3 as uf3, m.cf4 as uf4, m.cf5 as uf5, w.wtype
      from waybilldet d
      join waybilllist w on w.wbillid = d.wbillid
      join materials m on m.matid = d.matid
      left join measures ms on ms.mid = m.mid
      left join warehouse wh on wh.wid = d.wid
      left join currency c on c.currid = coalesce(d.currid, w.currid)
      left join waybilldetap ap on ap.posid = d.posid
      where d.wbillid = :wbillid and w.wtype in (1, 5, 16)
      union all
      select s.posid, s.wbillid, s.svcid, sv.name, ms.shortname, sv.artikul, cast(null as integer),
             cast(null as varchar(64)), s.amount, s.price, s.price, coalesce(s.discount, 0),
             cast(s.nds as numeric(15,4)), w.ondate, coalesce(s.currid, w.currid), c.shortname,
             coalesce(w.onvalue, 1), cast(null as integer), s.num, cast(1 as smallint),
             cast(s.norm as numeric(15,4)), s.personid, coalesce(s.svctoprice, 0), cast(null as varchar(128)),
             cast(0 as smallint), sv.pid, cast(0 as smallint), cast(null as varchar(1000)),
             cast(null as varchar(255)), cast(null as varchar(64)), cast(null as varchar(128)),
             cast(null as timestamp), cast(null as integer), cast(null as integer), cast(null as integer),
             cast(null as integer), cast(null as integer), w.wtype
      from waybillsvc s
      join waybilllist w on w.wbillid = s.wbillid
      join services sv on sv.svcid = s.svcid
      left join measures ms on ms.mid = sv.mid
      left join currency c on c.currid = coalesce(s.currid, w.currid)
      where s.wbillid = :wbillid and w.wtype in (1, 5, 16)) r
where cast(:session_userid as integer) = 0
   or exists (select 1 from useraccess ua join functions f on f.funid = ua.funid
              where ua.userid = :session_userid and ua.canview = 1 and f.classname = fn_doc_class(r.wtype))
order by r.num, r.postype, r.posid
