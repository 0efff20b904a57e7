-- right: login
-- The document settings of the session user's own profile.
delete from profdocparams
where profid = (select p.profid from profiles p where p.userid = :session_userid)
