-- right: TfmWBReturnIn view
-- macro m: ints
-- Of the sale positions the macro m lists, those shipped after :ondate, with
-- the date of their sale: a return cannot give them back earlier.
select d.posid, w.ondate
from waybilldet d
join waybilllist w on w.wbillid = d.wbillid
where d.posid in (%m) and w.ondate > cast(:ondate as timestamp)
order by w.ondate, d.posid
