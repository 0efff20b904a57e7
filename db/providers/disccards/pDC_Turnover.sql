-- right: TfmDiscCards view
-- The positions sold with card :cardid (posted outgoing waybills) and returned
-- with it (posted returns from customers) from :fromdate to :todate. A return
-- hangs under the sale it returns (pid) when that sale is among the rows; the
-- positions under which returned goods arrive again are no rows of their own.
select d.posid,
       (select s.posid from waybilldet s
        join waybilllist sw on sw.wbillid = s.wbillid
        join waybilldetap sa on sa.posid = s.posid
        where s.posid = r.outposid and sw.wtype = -1 and sw.checked = 1 and sw.deleted = 0
          and sa.cardid = :cardid and sw.ondate between :fromdate and :todate) as pid,
       w.wtype, w.num, w.ondate, k.name as kaname, m.name as matname, m.artikul, m.barcode,
       d.amount, ms.shortname as msrname, d.price, cu.shortname, d.onvalue, d.discount,
       coalesce(d.total, cast(cast(d.amount as double precision) * d.price * coalesce(d.onvalue, 1) as numeric(18,4)))
         as total,
       w.wbillid
from waybilldet d
join waybilllist w on w.wbillid = d.wbillid
join waybilldetap ap on ap.posid = d.posid
join materials m on m.matid = d.matid
left join measures ms on ms.mid = m.mid
left join currency cu on cu.currid = d.currid
left join kagent k on k.kaid = w.kaid
left join retrel r on r.posid = d.posid and w.wtype = 6
where ap.cardid = :cardid
  and w.wtype in (-1, 6) and w.checked = 1 and w.deleted = 0
  and w.ondate between :fromdate and :todate
  and not exists (select 1 from retrel x where x.dposid = d.posid)
order by w.ondate, w.wbillid, d.num, d.posid
