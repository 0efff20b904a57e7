-- right: TfmInventory view
-- The positions of inventory :wbillid in their order: book amount (amount) and
-- price (price), counted amount (discount), real price (nds), the user's mark,
-- with the goods' names, group and measure.
select d.posid, d.wbillid, d.matid, d.wid, d.amount, d.price, d.discount, d.nds, d.ondate, d.currid, d.ptypeid,
       d.num, d.checked, m.name as matname, ms.shortname as msrname, m.artikul, m.barcode, m.grpid,
       g.name as grpname, wh.name as whname, c.shortname as currname, coalesce(d.onvalue, 1) as onvalue
from waybilldet d
join waybilllist w on w.wbillid = d.wbillid
join materials m on m.matid = d.matid
left join measures ms on ms.mid = m.mid
left join matgroup g on g.grpid = m.grpid
left join warehouse wh on wh.wid = d.wid
left join currency c on c.currid = d.currid
where d.wbillid = :wbillid and w.wtype = 7
order by d.num, d.posid
