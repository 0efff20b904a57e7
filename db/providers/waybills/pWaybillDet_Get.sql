-- right: login
-- purchase: price when bought
-- purchase: nds when counted
-- The positions of document :wbillid for its journal, goods (postype 0) and
-- services (postype 1) in their order: what, where, how many at which price,
-- VAT rate and rate of the currency; a service's norm. Only for a user who may
-- view the journal of the document's kind, and only of a document whose every
-- warehouse is open to him (sp_doc_visible, read first: a left join keeps it
-- ahead of the positions, which it finds by their document's index). The
-- price of a movement, write-off, return to a supplier or inventory is the
-- purchase price of its batch (bought 1), and an inventory's VAT column holds
-- its real price (counted 1).
with r as (
  select v.posid, v.wbillid, v.matid, v.matname, v.msrname, v.wid, v.whname, v.amount, v.price, v.artikul,
         cast(v.nds as numeric(15,4)) as nds, v.onvalue, v.barcode, v.grpid, cast(null as numeric(15,4)) as norm,
         0 as postype, v.num
  from v_waybilldet_rows v
  where v.wbillid = :wbillid
  union all
  select s.posid, s.wbillid, s.svcid, sv.name, ms.shortname, cast(null as integer), cast(null as varchar(64)),
         s.amount, s.price, sv.artikul, cast(s.nds as numeric(15,4)), coalesce(w.onvalue, 1),
         cast(null as varchar(128)), sv.pid, cast(s.norm as numeric(15,4)), 1, s.num
  from waybillsvc s
  join waybilllist w on w.wbillid = s.wbillid
  join services sv on sv.svcid = s.svcid
  left join measures ms on ms.mid = sv.mid
  where s.wbillid = :wbillid)
select r.posid, r.wbillid, r.matid, r.matname, r.msrname, r.wid, r.whname, r.amount,
       iif(o.wtype in (4, -5, -6, 7), 1, 0) as bought, r.price, r.artikul, iif(o.wtype = 7, 1, 0) as counted, r.nds,
       r.onvalue, r.barcode, r.grpid, r.norm, r.postype, r.num
from sp_doc_visible(:session_userid, :wbillid) o
left join r on r.wbillid = o.wbillid
where r.posid is not null
order by r.num, r.posid
