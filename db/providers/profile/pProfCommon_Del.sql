-- right: login
-- The common options of the session user's own profile.
delete from profcommon
where profid = (select p.profid from profiles p where p.userid = :session_userid)
