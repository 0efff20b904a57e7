-- right: TfmInventory view
-- What warehouse :wid holds on :ondate, per goods item with something on hand
-- there: the remain and the average purchase price, with the goods' names,
-- group and measure (the stock view's figures, sp_wmat_view), in no order:
-- the client sorts them.
select v.matid, v.matname, g.name as grpname, v.artikul, v.barcode, v.msrname, v.remain, v.avgprice
from sp_wmat_view(:ondate, 0, :wid, 0, 0, 0, null, :session_userid) v
join materials m on m.matid = v.matid
left join matgroup g on g.grpid = m.grpid
where cast(:wid as integer) > 0 and v.remain > 0
