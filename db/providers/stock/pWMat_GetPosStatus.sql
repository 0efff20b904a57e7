-- right: TfmWaybillOut view
-- How batch :posid stands: turntype 1 when its goods arrived, 3 while they are
-- only expected from an order; no row for a batch that does not exist.
select first 1 t.turntype
from wmatturn t
where t.posid = cast(:posid as integer) and t.turntype in (1, 3)
order by t.turntype
