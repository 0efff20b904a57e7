-- right: login
-- The profile of the session's user.
select p.profid, p.treeid, p.istyle, p.oddcolor, p.lang, p.runcc
from profiles p
where p.userid = :session_userid
