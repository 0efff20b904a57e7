-- right: TfmWBReturnIn view
-- The positions of return :wbillid in their order (not their arrival
-- positions): goods, warehouse, currency and rate of the sale, the sale
-- position (sourceid) and batch (pposid) they give back, the arrival position
-- (dposid, null while not posted), serial number, origin papers and the
-- sale's discount card.
select d.posid, d.wbillid, d.matid, d.wid, d.amount, d.price, coalesce(d.discount, 0) as discount, d.nds,
       d.ondate, d.currid, d.ptypeid, d.num, d.total, m.name as matname, ms.shortname as msrname, m.artikul,
       m.grpid, wh.name as whname, c.shortname as currname, coalesce(d.onvalue, 1) as onvalue,
       cast(0 as smallint) as postype, cast(0 as numeric(18,4)) as norm, r.outposid as sourceid, r.pposid, r.dposid,
       (select first 1 s.serialno from serials s where s.posid = d.posid order by s.sid) as sn,
       coalesce(ap.producer, bap.producer) as producer, coalesce(ap.gtd, bap.gtd) as gtd, ap.cardid,
       d.posid as realposid
from waybilldet d
join retrel r on r.posid = d.posid
join waybilllist w on w.wbillid = d.wbillid
join materials m on m.matid = d.matid
left join measures ms on ms.mid = m.mid
left join warehouse wh on wh.wid = d.wid
left join currency c on c.currid = d.currid
left join waybilldetap ap on ap.posid = d.posid
left join waybilldetap bap on bap.posid = r.pposid
where d.wbillid = :wbillid and w.wtype = 6
order by d.num, d.posid
