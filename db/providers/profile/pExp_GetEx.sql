-- right: login
-- The header of the export column profile of a function in the session user's
-- own profile; no row when none is stored.
select e.expid
from expprofile e
join profiles p on p.profid = e.profid
where p.userid = :session_userid and e.funid = :funid
