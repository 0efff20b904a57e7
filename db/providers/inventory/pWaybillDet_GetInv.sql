-- right: TfmInventory view
-- purchase: price nds
-- The positions of inventory :wbillid in their order: book amount (amount) and
-- price (price), counted amount (discount), real price (nds), the user's mark,
-- with the goods' names, group and measure; only of an inventory whose
-- warehouse is open to the session user (sp_doc_visible, read first: a left
-- join keeps it ahead of the positions, which it finds by their document's
-- index).
select v.posid, v.wbillid, v.matid, v.wid, v.amount, v.price, v.discount, v.nds, v.ondate, v.currid, v.ptypeid,
       v.num, v.checked, v.matname, v.msrname, v.artikul, v.barcode, v.grpid, g.name as grpname, v.whname,
       v.currname, v.onvalue
from sp_doc_visible(:session_userid, :wbillid) o
left join v_waybilldet_rows v on v.wbillid = o.wbillid
left join matgroup g on g.grpid = v.grpid
where o.wtype = 7 and v.posid is not null
order by v.num, v.posid
