-- right: TfmOrders insert
-- A line of the supply request (:wbillid -16, nothing else): goods to be
-- ordered for a warehouse.
insert into waybilldet (posid, matid, wbillid, num, wid, amount, nds, ondate)
select cast(:posid as integer), cast(:matid as integer), w.wbillid, cast(:num as integer), cast(:wid as integer),
       cast(:amount as numeric(18,4)), cast(:nds as numeric(18,6)), cast(:ondate as timestamp)
from waybilllist w
where w.wbillid = :wbillid and w.wbillid = -16
