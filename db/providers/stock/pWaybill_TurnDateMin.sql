-- right: login
-- macro m: ints
-- Of the batches the macro m lists (one or more), those that arrived after
-- :ondate, with the date they arrived; only batches in warehouses open to the
-- session user, since every outgoing document asks it.
select t.posid, t.ondate
from wmatturn t
where t.turntype = 1 and t.ondate > cast(:ondate as timestamp)
  and t.posid in (%m)
  and (cast(:session_userid as integer) = 0
       or exists (select 1 from useraccesswh p where p.userid = :session_userid and p.wid = t.wid))
order by t.ondate, t.posid
