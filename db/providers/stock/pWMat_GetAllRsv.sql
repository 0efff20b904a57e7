-- right: login
-- How many document positions hold goods :matid reserved at the warehouses
-- the session user may work with (0: the goods are reserved nowhere).
select count(distinct t.sourceid) as rsvcount
from wmatturn t
where t.matid = :matid and t.turntype in (2, -16)
  and (cast(:session_userid as integer) = 0
       or exists (select 1 from useraccesswh p where p.userid = :session_userid and p.wid = t.wid))
