-- right: TfmWaybillOut view
-- The goods (postype 0) and services (postype 1) of outgoing waybill :wbillid
-- for its journal, in their order: what, where, how many at which price and
-- discount, VAT rate and rate of the currency, a service's norm; a goods
-- position's origin papers, its extra taxes (tax: "taxid,rate" entries joined
-- by ";"), its serial numbers (sn, joined by ", "), warranty period and unit
-- (0 years, 1 months), discount card and its holder, and rsv 1 while it holds
-- reserved stock. Only of a waybill whose every warehouse is open to the
-- session user (sp_doc_visible, read first: a left join keeps it ahead of the
-- positions, which it finds by their document's index).
with r as (
  select v.posid, v.wbillid, v.matid, v.matname, v.msrname, v.wid, v.whname, v.amount, v.price, v.artikul,
         cast(v.nds as numeric(15,4)) as nds, v.onvalue, v.barcode, v.grpid, cast(null as numeric(15,4)) as norm,
         0 as postype, v.num, cast(coalesce(v.discount, 0) as numeric(15,4)) as discount, v.producer, v.gtd,
         v.certnum, v.certdate,
         (select cast(list(x.taxid || ',' || x.onvalue, ';') as varchar(255))
          from waybilldettaxes x where x.posid = v.posid) as tax,
         (select cast(list(s.serialno, ', ') as varchar(1000)) from serials s where s.posid = v.posid) as sn,
         v.warrantyperiod as wperiod, v.warrantyperiodtype as wperiodtype, dc.num as cardnum, hk.name as holder,
         iif(exists (select 1 from wmatturn t where t.sourceid = v.posid and t.turntype in (2, -16)), 1, 0) as rsv
  from v_waybilldet_rows v
  left join disccards dc on dc.cardid = v.cardid
  left join kagent hk on hk.kaid = dc.kaid
  where v.wbillid = :wbillid
  union all
  select s.posid, s.wbillid, s.svcid, sv.name, ms.shortname, cast(null as integer), cast(null as varchar(64)),
         s.amount, s.price, sv.artikul, cast(s.nds as numeric(15,4)), coalesce(w.onvalue, 1),
         cast(null as varchar(128)), sv.pid, cast(s.norm as numeric(15,4)), 1, s.num,
         cast(coalesce(s.discount, 0) as numeric(15,4)), cast(null as varchar(255)), cast(null as varchar(64)),
         cast(null as varchar(64)), cast(null as timestamp), cast(null as varchar(255)),
         cast(null as varchar(1000)), cast(null as integer), cast(null as integer), cast(null as varchar(24)),
         cast(null as varchar(64)), 0
  from waybillsvc s
  join waybilllist w on w.wbillid = s.wbillid
  join services sv on sv.svcid = s.svcid
  left join measures ms on ms.mid = sv.mid
  where s.wbillid = :wbillid)
select r.posid, r.wbillid, r.matid, r.matname, r.msrname, r.wid, r.whname, r.amount, r.price, r.artikul, r.nds,
       r.onvalue, r.barcode, r.grpid, r.norm, r.postype, r.num, r.discount, r.producer, r.gtd, r.certnum,
       r.certdate, r.tax, r.sn, r.wperiod, r.wperiodtype, r.cardnum, r.holder, r.rsv
from sp_doc_visible(:session_userid, :wbillid) o
left join r on r.wbillid = o.wbillid
where o.wtype = -1 and r.posid is not null
order by r.num, r.posid
