-- right: TfmWBReturnIn post
-- The stored positions of return :wbillid that posting brings back into
-- stock, in their order, with the return's own date.
select d.posid, d.wbillid, d.matid, d.wid, d.amount, d.price, d.nds, d.currid, w.ondate, d.onvalue, d.num
from waybilldet d
join retrel r on r.posid = d.posid
join waybilllist w on w.wbillid = d.wbillid
where d.wbillid = :wbillid and w.wtype = 6
order by d.num, d.posid
