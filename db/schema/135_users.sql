/* Changes of accounts, rights and warehouse permissions. The providers of the
   users list run these procedures with the session's user as the writer, so
   that the rules hold whatever a client sends: the administrator's account
   (user 0) is changed only by the administrator; nobody grants a right or a
   warehouse they do not hold themselves (what the account holds already may
   stay); the administrator and one's own account are never deleted; one's own
   password is set only giving the current one (sp_users_set_password, behind
   the server's check). Who may write at all is the provider's right on TfmUsers. */

create exception e_users_admin_only 'Only the administrator changes the administrator''s account';
create exception e_users_beyond_own 'Nobody grants what they do not hold themselves: @1';
create exception e_users_undeletable 'The administrator and one''s own account cannot be deleted';
create exception e_users_missing 'No such user: @1';
create exception e_users_own_password 'One''s own password is changed giving the current one';

set term ^ ;

create procedure sp_users_check_writer (writer integer, userid integer) as
begin
  if (userid = 0 and writer is distinct from 0) then
    exception e_users_admin_only;
end^

create procedure sp_users_upd (writer integer, userid integer, name varchar(24), fullname varchar(128),
                               pass varchar(128)) as
begin
  execute procedure sp_users_check_writer(:writer, :userid);
  if (pass is not null and userid = writer) then
    exception e_users_own_password;
  /* The administrator's login stays what it is. */
  update users set name = iif(userid = 0, name, :name), fullname = :fullname, pass = coalesce(:pass, pass)
  where userid = :userid;
  if (row_count = 0) then
    exception e_users_missing using (userid);
end^

create procedure sp_users_del (writer integer, userid integer) as
begin
  if (userid = 0 or userid = writer) then
    exception e_users_undeletable;
  /* Rights, warehouse permissions, memberships and the profile go with it. */
  delete from users where userid = :userid;
  if (row_count = 0) then
    exception e_users_missing using (userid);
end^

/* 1 when the value grants what the account did not hold and the writer does
   not hold either. */
create function fn_users_grants_beyond (writer integer, given smallint, held smallint, writers smallint)
returns smallint as
begin
  return iif(writer <> 0 and given = 1 and held is distinct from 1 and writers is distinct from 1, 1, 0);
end^

/* Writes the rights of one function, leaving every other function's row as
   it is. The values are the editor's cell codes: 1 allowed, 0 denied, -1 not
   applicable, 2 no posting. */
create procedure sp_useraccess_set (writer integer, userid integer, funid integer, canview smallint,
                                    caninsert smallint, canmodify smallint, candelete smallint, canpost smallint) as
declare held_view smallint;
declare held_insert smallint;
declare held_modify smallint;
declare held_delete smallint;
declare held_post smallint;
declare own_view smallint;
declare own_insert smallint;
declare own_modify smallint;
declare own_delete smallint;
declare own_post smallint;
begin
  execute procedure sp_users_check_writer(:writer, :userid);
  select canview, caninsert, canmodify, candelete, canpost from useraccess
  where userid = :userid and funid = :funid
  into :held_view, :held_insert, :held_modify, :held_delete, :held_post;
  select canview, caninsert, canmodify, candelete, canpost from useraccess
  where userid = :writer and funid = :funid
  into :own_view, :own_insert, :own_modify, :own_delete, :own_post;
  if (fn_users_grants_beyond(writer, canview, held_view, own_view) = 1
      or fn_users_grants_beyond(writer, caninsert, held_insert, own_insert) = 1
      or fn_users_grants_beyond(writer, canmodify, held_modify, own_modify) = 1
      or fn_users_grants_beyond(writer, candelete, held_delete, own_delete) = 1
      or fn_users_grants_beyond(writer, canpost, held_post, own_post) = 1) then
    exception e_users_beyond_own using ('function ' || funid);
  update or insert into useraccess (userid, funid, canview, caninsert, canmodify, candelete, canpost)
  values (:userid, :funid, :canview, :caninsert, :canmodify, :candelete, :canpost)
  matching (userid, funid);
end^

create procedure sp_whperm_grant (writer integer, userid integer, wid integer) as
begin
  execute procedure sp_users_check_writer(:writer, :userid);
  if (exists (select 1 from useraccesswh where userid = :userid and wid = :wid)) then
    exit;
  if (writer <> 0 and not exists (select 1 from useraccesswh where userid = :writer and wid = :wid)) then
    exception e_users_beyond_own using ('warehouse ' || wid);
  insert into useraccesswh (userid, wid) values (:userid, :wid);
end^

create procedure sp_whperm_revoke (writer integer, userid integer, wid integer) as
begin
  execute procedure sp_users_check_writer(:writer, :userid);
  delete from useraccesswh where userid = :userid and wid = :wid;
end^

set term ; ^
