-- right: TfmWaybillOut view
-- macro m: ints
-- Of the batches the macro m lists (one or more), those that arrived after
-- :ondate, with the date they arrived.
select t.posid, t.ondate
from wmatturn t
where t.turntype = 1 and t.ondate > cast(:ondate as timestamp)
  and t.posid in (%m)
order by t.ondate, t.posid
