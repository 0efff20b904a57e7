-- right: login
-- What partner :kaid bought of goods :matid and may still return: one row per
-- posted sale position and batch it was issued from (sourceid), latest first,
-- with the amount taken from that batch less what the returns from it already
-- name (posted or not, so that two returns cannot give back the same goods),
-- except return :wbillid, whose positions are being edited (none when null
-- or 0); sales returned in full are left out. Origin papers are the
-- position's own, else the batch's. The partner's sales lead (a left join),
-- and their positions are found by their document.
select sale.*
from (select w.num as docnum, v.matid, v.wid, v.whname, v.posid, t.posid as sourceid,
             t.amount - coalesce((select sum(rd.amount) from retrel r join waybilldet rd on rd.posid = r.posid
                                  where r.outposid = v.posid and r.pposid = t.posid
                                    and rd.wbillid is distinct from :wbillid), 0) as amount,
             v.price, v.onvalue, v.nds, v.discount, w.ondate, v.currid, v.currname, v.sn, w.wbillid, w.wtype,
             coalesce(v.gtd, bap.gtd) as gtd, coalesce(v.producer, bap.producer) as producer,
             coalesce(v.certnum, bap.certnum) as certnum, coalesce(v.certdate, bap.certdate) as certdate,
             v.cardid
      from waybilllist w
      left join v_waybilldet_rows v on v.wbillid = w.wbillid and v.matid = :matid
      join wmatturn t on t.sourceid = v.posid and t.turntype = -1
      left join waybilldetap bap on bap.posid = t.posid
      where w.kaid = :kaid and w.wtype = -1 and w.checked = 1 and w.deleted = 0) sale
where sale.amount > 0
order by sale.ondate desc, sale.posid desc, sale.sourceid
