-- right: login
-- A new export column profile of a function, in the session user's own
-- profile: the profile is never taken from the client, and a user without one
-- is refused (profid may not be empty).
insert into expprofile (expid, profid, funid)
values (:expid, (select p.profid from profiles p where p.userid = :session_userid), :funid)
