-- right: TfmWaybillOut view
-- The goods (postype 0) and services (postype 1) of outgoing waybill :wbillid
-- for its journal, in their order: what, where, how many at which price and
-- discount, VAT rate and rate of the currency, a service's norm; a goods
-- position's origin papers, its extra taxes (tax: "taxid,rate" entries joined
-- by ";"), its serial numbers (sn, joined by ", "), warranty period and unit
-- (0 years, 1 months), discount card and its holder, and rsv 1 while it holds
-- reserved stock.
select r.posid, r.wbillid, r.matid, r.matname, r.msrname, r.wid, r.whname, r.amount, r.price, r.artikul, r.nds,
       r.onvalue, r.barcode, r.grpid, r.norm, r.postype, r.num, r.discount, r.producer, r.gtd, r.certnum,
       r.certdate, r.tax, r.sn, r.wperiod, r.wperiodtype, r.cardnum, r.holder, r.rsv
from (select d.posid, d.wbillid, d.matid, m.name as matname, ms.shortname as msrname, d.wid, wh.name as whname,
             d.amount, d.price, m.artikul, cast(d.nds as numeric(15,4)) as nds,
             coalesce(d.onvalue, w.onvalue, 1) as onvalue, m.barcode, m.grpid, cast(null as numeric(15,4)) as norm,
             0 as postype, d.num, cast(coalesce(d.discount, 0) as numeric(15,4)) as discount, ap.producer, ap.gtd,
             ap.certnum, ap.certdate,
             (select cast(list(x.taxid || ',' || x.onvalue, ';') as varchar(255))
              from waybilldettaxes x where x.posid = d.posid) as tax,
             (select cast(list(s.serialno, ', ') as varchar(1000)) from serials s where s.posid = d.posid) as sn,
             ap.warrantyperiod as wperiod, ap.warrantyperiodtype as wperiodtype, dc.num as cardnum,
             hk.name as holder,
             iif(exists (select 1 from wmatturn t where t.sourceid = d.posid and t.turntype in (2, -16)), 1, 0) as rsv
      from waybilldet d
      join waybilllist w on w.wbillid = d.wbillid
      join materials m on m.matid = d.matid
      left join measures ms on ms.mid = m.mid
      left join warehouse wh on wh.wid = d.wid
      left join waybilldetap ap on ap.posid = d.posid
      left join disccards dc on dc.cardid = ap.cardid
      left join kagent hk on hk.kaid = dc.kaid
      where d.wbillid = :wbillid and w.wtype = -1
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
      where s.wbillid = :wbillid and w.wtype = -1) r
order by r.num, r.posid
