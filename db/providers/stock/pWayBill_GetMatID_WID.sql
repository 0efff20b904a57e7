-- right: login
-- The goods and warehouse of batch :posid (the position it arrived or is
-- expected under); no row when the batch no longer exists.
select first 1 t.matid, t.wid
from wmatturn t
where t.posid = cast(:posId as integer) and t.turntype in (1, 3)
