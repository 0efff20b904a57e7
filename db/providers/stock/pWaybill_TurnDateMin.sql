-- right: login
-- Of the batches :ids lists (one or more, "12,7,40"), those that arrived after
-- :ondate, with the date they arrived; only batches in warehouses open to the
-- session user, since every outgoing document asks it. The list is bound, so
-- one statement serves lists of any length.
select t.posid, t.ondate
from (select distinct l.id from sp_int_list(:ids) l) l
join wmatturn t on t.posid = l.id
where t.turntype = 1 and t.ondate > cast(:ondate as timestamp)
  and (cast(:session_userid as integer) = 0
       or exists (select 1 from useraccesswh p where p.userid = :session_userid and p.wid = t.wid))
order by t.ondate, t.posid
