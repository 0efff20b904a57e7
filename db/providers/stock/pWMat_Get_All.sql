-- right: admin
-- Every batch with goods on hand at the moment :ondate, with the partner,
-- currency, rate, price and tax it arrived with, its first serial number and
-- its origin papers: the remains another database starts from.
select w.kaid, coalesce(d.currid, w.currid) as currid, coalesce(d.onvalue, w.onvalue, 1) as onvalue,
       b.matid, b.wid, b.remain, d.price, d.nds,
       (select first 1 s.serialno from serials s where s.posid = b.posid order by s.sid) as sn,
       ap.producer, ap.certnum, ap.gtd, ap.certdate, b.posid
from materials m
join sp_wmat_batches(:ondate, m.matid, -1) b on 1 = 1
join waybilldet d on d.posid = b.posid
left join waybilllist w on w.wbillid = d.wbillid
left join waybilldetap ap on ap.posid = b.posid
where b.postype = 0 and b.remain > 0
order by w.kaid, 2, 3, b.posid
