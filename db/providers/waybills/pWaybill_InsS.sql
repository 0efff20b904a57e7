-- right: TfmOrders insert
-- The supply request's header, when it is missing.
insert into waybilllist (wbillid, num, ondate, checked, deleted, defnum, wtype)
select cast(:wbillid as integer), cast(:num as varchar(20)), cast(:ondate as timestamp), cast(:checked as smallint),
       cast(:deleted as smallint), cast(:defnum as integer), cast(:wtype as smallint)
from rdb$database
where not exists (select 1 from waybilllist w where w.wbillid = :wbillid)
