-- right: login
-- macro m: condition
-- The warehouses that are not deleted and that the session user may work with
-- (the administrator: all), by name; def = 1 marks the default one. The macro m
-- adds a condition on them (w).
select w.wid, w.name, w.addr, w.notes, w.deleted, w.def
from warehouse w
where w.deleted = 0
  and (cast(:session_userid as integer) = 0
       or exists (select 1 from useraccesswh p where p.userid = :session_userid and p.wid = w.wid))
  %m
order by w.name, w.wid
