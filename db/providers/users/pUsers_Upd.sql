-- right: TfmUsers modify
-- password: pass
-- An empty password keeps the stored one; only the administrator sets
-- another user's password (the users table refuses the rest).
update users set name = :name, fullname = :fullname, pass = coalesce(:pass, pass)
where userid = :userid
