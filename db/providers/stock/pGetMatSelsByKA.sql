-- right: login
-- What partner :kaid bought of goods :matid and may still return: one row per
-- posted sale position and batch it was issued from (sourceid), latest first,
-- with the amount taken from that batch less what the returns from it already
-- name (posted or not, so that two returns cannot give back the same goods),
-- except return :wbillid, whose positions are being edited (none when null
-- or 0); sales returned in full are left out. Origin papers are the
-- position's own, else the batch's.
select sale.*
from (select w.num as docnum, d.matid, d.wid, wh.name as whname, d.posid, t.posid as sourceid,
             t.amount - coalesce((select sum(rd.amount) from retrel r join waybilldet rd on rd.posid = r.posid
                                  where r.outposid = d.posid and r.pposid = t.posid
                                    and rd.wbillid is distinct from :wbillid), 0) as amount,
             d.price, coalesce(d.onvalue, w.onvalue, 1) as onvalue, d.nds, d.discount, w.ondate,
             coalesce(d.currid, w.currid) as currid, c.shortname as currname,
             (select first 1 s.serialno from serials s where s.posid = d.posid order by s.sid) as sn,
             w.wbillid, w.wtype,
             coalesce(sap.gtd, bap.gtd) as gtd, coalesce(sap.producer, bap.producer) as producer,
             coalesce(sap.certnum, bap.certnum) as certnum, coalesce(sap.certdate, bap.certdate) as certdate,
             sap.cardid
      from waybilllist w
      join waybilldet d on d.wbillid = w.wbillid
      join wmatturn t on t.sourceid = d.posid and t.turntype = -1
      left join warehouse wh on wh.wid = d.wid
      left join currency c on c.currid = coalesce(d.currid, w.currid)
      left join waybilldetap sap on sap.posid = d.posid
      left join waybilldetap bap on bap.posid = t.posid
      where w.kaid = :kaid and w.wtype = -1 and w.checked = 1 and w.deleted = 0
        and d.matid = :matid) sale
where sale.amount > 0
order by sale.ondate desc, sale.posid desc, sale.sourceid
