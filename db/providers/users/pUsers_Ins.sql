-- right: TfmUsers insert
-- password: pass
-- An account made without a password can be used only from the server's own
-- computer, and there only to set one.
insert into users (userid, name, fullname, pass, sysname)
values (:userid, :name, :fullname, :pass, :sysname)
