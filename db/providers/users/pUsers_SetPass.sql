-- right: login
-- password: pass
-- The session's own user sets a password; the first one too, from the
-- server's own computer.
execute procedure sp_users_set_password(:session_userid, :pass)
