-- right: login
-- The common options of the session user's own profile.
insert into profcommon (profid, checkcurrency, wboutautowh, accoutautowh, rptype)
select p.profid, cast(:checkcurrency as smallint), cast(:wboutautowh as smallint), cast(:accoutautowh as smallint),
  cast(:rptype as smallint)
from profiles p
where p.userid = :session_userid
