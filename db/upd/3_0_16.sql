/* What the waybills that ship an invoice or order took of each of its goods
   and service lines (accposid): one row per waybill position, with the
   waybill and whether it is posted. */
create or alter view v_accpos_taken (accposid, wbillid, checked, amount) as
select r.accposid, w.wbillid, w.checked, d.amount
from accoutposrel r
join waybilldet d on d.posid = r.posid
join waybilllist w on w.wbillid = d.wbillid
union all
select r.accposid, w.wbillid, w.checked, s.amount
from accoutsvcrel r
join waybillsvc s on s.posid = r.posid
join waybilllist w on w.wbillid = s.wbillid;
