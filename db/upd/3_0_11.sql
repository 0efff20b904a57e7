/* One's own password is set only through the call that proves the current
   one: the users list's save no longer sets it. */

create or alter exception e_users_own_password 'One''s own password is changed giving the current one';

create or alter procedure sp_users_upd (writer integer, userid integer, name varchar(24), fullname varchar(128),
                               pass varchar(128)) as
begin
  execute procedure sp_users_check_writer(:writer, :userid)^
  if (pass is not null and userid = writer) then
    exception e_users_own_password^
  /* The administrator's login stays what it is. */
  update users set name = iif(userid = 0, name, :name), fullname = :fullname, pass = coalesce(:pass, pass)
  where userid = :userid^
  if (row_count = 0) then
    exception e_users_missing using (userid)^
end;
