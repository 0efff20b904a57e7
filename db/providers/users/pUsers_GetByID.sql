-- right: login
select userid, name, fullname, sysname from users where userid = :userid
