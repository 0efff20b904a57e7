-- right: TfmWBReturnIn view
-- macro m: condition
-- Everything shipped to partner :kaid from :fromdate to :todate: one row per
-- posted outgoing waybill position and batch it was issued from (sourceid the
-- position, posid the batch), with the amount issued from that batch, the
-- outgoing document and the document that brought the batch in. m narrows the
-- rows by goods (mats.matid). The batch's price is a purchase price: withheld
-- from users without the right to see prices (asked once for the whole
-- list, not row by row). The rows come in no order: the client sorts them.
select 1 as matimg, mats.matid, mats.name as matname, t.amount, ms.shortname as msrname,
       d.wid as widout, wh.name as whnameout, w.num as docnumout, w.ondate as ondateout,
       d.price as priceout, coalesce(d.currid, w.currid) as currid, cout.shortname as currnameout,
       coalesce(d.onvalue, w.onvalue, 1) as rateout, d.nds as ndsout, d.discount as discountout,
       d.posid as sourceid, t.posid as posid,
       bw.num as docnumin, bw.ondate as ondatein,
       iif((select fn_user_sees_prices(:session_userid) from rdb$database) = 1, b.price, null) as pricein,
       coalesce(b.currid, bw.currid) as curridin, cin.shortname as curnamein,
       coalesce(b.onvalue, bw.onvalue, 1) as ratein, b.nds as ndsin,
       w.wtype as wtypeout, bw.wtype as wtypein, w.wbillid as wbidout, bw.wbillid as wbidin,
       (select first 1 s.serialno from serials s where s.posid = d.posid order by s.sid) as sn
from waybilllist w
join waybilldet d on d.wbillid = w.wbillid
join wmatturn t on t.sourceid = d.posid and t.turntype = -1
join materials mats on mats.matid = d.matid
left join measures ms on ms.mid = mats.mid
left join warehouse wh on wh.wid = d.wid
left join currency cout on cout.currid = coalesce(d.currid, w.currid)
join waybilldet b on b.posid = t.posid
left join waybilllist bw on bw.wbillid = b.wbillid
left join currency cin on cin.currid = coalesce(b.currid, bw.currid)
where w.kaid = :kaid and w.wtype = -1 and w.checked = 1 and w.deleted = 0
  and w.ondate between :fromdate and :todate %m
