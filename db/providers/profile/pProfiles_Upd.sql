-- right: login
-- The interface language of the session user's own profile (lang is the
-- language index + 1).
update profiles set lang = :lang, runcc = :runcc
where userid = :session_userid
