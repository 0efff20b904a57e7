-- right: TfmOrders insert
-- Why and by whom a line of the supply request was added.
insert into waybilldetap (posid, notes, certnum)
select d.posid, cast(:notes as varchar(255)), cast(:certnum as varchar(128))
from waybilldet d
where d.posid = :posid and d.wbillid = -16
