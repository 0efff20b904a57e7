-- right: f_ShowBallance view
-- macro m: condition
-- macro p: condition
-- The documents that move partner :kaid's balance, as the balance counts them
-- (posted, not deleted, not before its start balance): its waybills (wbl)
-- dated from :fromdate to :todate, wtype 1 incoming, -1 outgoing, 6 return
-- from a customer, -6 return to a supplier, and its payments (pd) of :kaid1
-- dated from :fromdate1 to :todate1, wtype 2 incoming, -2 outgoing. summall is
-- the sum in the document's currency (shortname, empty for a waybill kept in
-- the base currency only), onvalue its rate; docdate orders the running
-- balance, which the client writes into saldo. m narrows the waybills
-- (" and wbl.wtype=6"), p the payments (" and pd.doctype=-1").
select wbl.wbillid as id, wbl.wtype, wbl.num, wbl.ondate, wbl.ondate as docdate,
       coalesce(wbl.summincurr, wbl.summall) as summall,
       iif(wbl.summincurr is null, null, c.shortname) as shortname,
       iif(wbl.summincurr is null, 1, coalesce(wbl.onvalue, 1)) as onvalue,
       cast(null as numeric(18,2)) as saldo
from waybilllist wbl
join kagent ka on ka.kaid = wbl.kaid
left join currency c on c.currid = wbl.currid
where wbl.kaid = :kaid and wbl.ondate between :fromdate and :todate
  and wbl.checked = 1 and wbl.deleted = 0 and wbl.wtype in (1, -1, 6, -6)
  and (ka.startsaldodate is null or wbl.ondate >= ka.startsaldodate) %m
union all
select pd.paydocid, pd.doctype * 2, pd.docnum, pd.ondate, pd.ondate, pd.total, c.shortname, pd.onvalue, null
from paydoc pd
join kagent ka on ka.kaid = pd.kaid
join currency c on c.currid = pd.currid
where pd.kaid = :kaid1 and pd.ondate between :fromdate1 and :todate1
  and pd.checked = 1 and pd.deleted = 0 and pd.doctype in (1, -1)
  and (ka.startsaldodate is null or pd.ondate >= ka.startsaldodate) %p
order by 5, 1
