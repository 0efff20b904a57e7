-- right: TfmAccOut view
-- The goods (postype 0) and services (postype 1) of invoice :wbillid for its
-- journal, in their order: what, where, how many at which price, VAT rate and
-- rate of the currency, a service's norm; a goods line's origin papers, its
-- extra taxes (tax: "taxid,rate" entries joined by ";"), its serial numbers
-- (sn, joined by ", ") and rsv 1 while it holds reserved stock; of every line
-- what posted outgoing waybills shipped of it (shippedamount) and what
-- unposted ones hold for it (rsvamount). Only of an invoice whose every
-- warehouse is open to the session user (sp_doc_visible, read first).
with r as (
  select v.posid, v.wbillid, v.matid, v.matname, v.msrname, v.wid, v.whname, v.amount, v.price, v.artikul,
         cast(v.nds as numeric(15,4)) as nds, v.onvalue, v.barcode, v.grpid, cast(null as numeric(15,4)) as norm,
         0 as postype, v.num, v.producer, v.gtd, v.certnum, v.certdate,
         (select cast(list(x.taxid || ',' || x.onvalue, ';') as varchar(255))
          from waybilldettaxes x where x.posid = v.posid) as tax,
         (select cast(list(s.serialno, ', ') as varchar(1000)) from serials s where s.posid = v.posid) as sn,
         iif(exists (select 1 from wmatturn t where t.sourceid = v.posid and t.turntype in (2, -16)), 1, 0) as rsv
  from v_waybilldet_rows v
  where v.wbillid = :wbillid
  union all
  select s.posid, s.wbillid, s.svcid, sv.name, ms.shortname, cast(null as integer), cast(null as varchar(64)),
         s.amount, s.price, sv.artikul, cast(s.nds as numeric(15,4)), coalesce(w.onvalue, 1),
         cast(null as varchar(128)), sv.pid, cast(s.norm as numeric(15,4)), 1, s.num, cast(null as varchar(255)),
         cast(null as varchar(64)), cast(null as varchar(64)), cast(null as timestamp), cast(null as varchar(255)),
         cast(null as varchar(1000)), cast(null as integer)
  from waybillsvc s
  join waybilllist w on w.wbillid = s.wbillid
  join services sv on sv.svcid = s.svcid
  left join measures ms on ms.mid = sv.mid
  where s.wbillid = :wbillid)
select r.posid, r.wbillid, r.matid, r.matname, r.msrname, r.wid, r.whname, r.amount, r.price, r.artikul, r.nds,
       r.onvalue, r.barcode, r.grpid, r.norm, r.postype, r.num, r.producer, r.gtd, r.certnum, r.certdate, r.tax,
       r.sn, r.rsv,
       coalesce((select sum(t.amount) from v_accpos_taken t where t.accposid = r.posid and t.checked = 1), 0)
         as shippedamount,
       coalesce((select sum(t.amount) from v_accpos_taken t where t.accposid = r.posid and t.checked = 0), 0)
         as rsvamount
from sp_doc_visible(:session_userid, :wbillid) o
left join r on r.wbillid = o.wbillid
where o.wtype = 2 and r.posid is not null
order by r.num, r.posid
