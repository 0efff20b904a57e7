-- right: login
-- password: pass oldpass
-- The session's own user sets a password, proving the current one (oldpass);
-- the first one from the server's own computer without.
execute procedure sp_users_set_password(:session_userid, :pass)
