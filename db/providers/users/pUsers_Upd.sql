-- right: TfmUsers modify
-- password: pass
-- An empty password keeps the stored one; only the administrator sets
-- another user's password (the users table refuses the rest) and changes the
-- administrator's account.
execute procedure sp_users_upd(:session_userid, :userid, :name, :fullname, :pass)
