-- right: login
-- How many times goods :matid arrived at warehouse :wid (0: at any warehouse
-- the session user may work with); 0: they were never in stock there.
select count(*) as arrivals
from wmatturn t
where t.matid = :matid and t.turntype = 1
  and (cast(:wid as integer) = 0 or t.wid = :wid)
  and (cast(:session_userid as integer) = 0
       or exists (select 1 from useraccesswh p where p.userid = :session_userid and p.wid = t.wid))
