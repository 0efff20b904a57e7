/* Accounts, rights and warehouse permissions written through procedures that
   check the writer, and what the administration tools need of the operation
   log and the recycle bin. The log's check of its operation codes is made
   again, wider. */
create or alter exception e_users_admin_only 'Only the administrator changes the administrator''s account';

create or alter exception e_users_beyond_own 'Nobody grants what they do not hold themselves: @1';

create or alter exception e_users_undeletable 'The administrator and one''s own account cannot be deleted';

create or alter exception e_users_missing 'No such user: @1';

create or alter procedure sp_users_check_writer (writer integer, userid integer) as
begin
  if (userid = 0 and writer is distinct from 0) then
    exception e_users_admin_only^
end;

create or alter procedure sp_users_upd (writer integer, userid integer, name varchar(24), fullname varchar(128),
                               pass varchar(128)) as
begin
  execute procedure sp_users_check_writer(:writer, :userid)^
  /* The administrator's login stays what it is. */
  update users set name = iif(userid = 0, name, :name), fullname = :fullname, pass = coalesce(:pass, pass)
  where userid = :userid^
  if (row_count = 0) then
    exception e_users_missing using (userid)^
end;

create or alter procedure sp_users_del (writer integer, userid integer) as
begin
  if (userid = 0 or userid = writer) then
    exception e_users_undeletable^
  /* Rights, warehouse permissions, memberships and the profile go with it. */
  delete from users where userid = :userid^
  if (row_count = 0) then
    exception e_users_missing using (userid)^
end;

create or alter function fn_users_grants_beyond (writer integer, given smallint, held smallint, writers smallint)
returns smallint as
begin
  return iif(writer <> 0 and given = 1 and held is distinct from 1 and writers is distinct from 1, 1, 0)^
end;

create or alter procedure sp_useraccess_set (writer integer, userid integer, funid integer, canview smallint,
                                    caninsert smallint, canmodify smallint, candelete smallint, canpost smallint) as
declare held_view smallint^
declare held_insert smallint^
declare held_modify smallint^
declare held_delete smallint^
declare held_post smallint^
declare own_view smallint^
declare own_insert smallint^
declare own_modify smallint^
declare own_delete smallint^
declare own_post smallint^
begin
  execute procedure sp_users_check_writer(:writer, :userid)^
  select canview, caninsert, canmodify, candelete, canpost from useraccess
  where userid = :userid and funid = :funid
  into :held_view, :held_insert, :held_modify, :held_delete, :held_post^
  select canview, caninsert, canmodify, candelete, canpost from useraccess
  where userid = :writer and funid = :funid
  into :own_view, :own_insert, :own_modify, :own_delete, :own_post^
  if (fn_users_grants_beyond(writer, canview, held_view, own_view) = 1
      or fn_users_grants_beyond(writer, caninsert, held_insert, own_insert) = 1
      or fn_users_grants_beyond(writer, canmodify, held_modify, own_modify) = 1
      or fn_users_grants_beyond(writer, candelete, held_delete, own_delete) = 1
      or fn_users_grants_beyond(writer, canpost, held_post, own_post) = 1) then
    exception e_users_beyond_own using ('function ' || funid)^
  update or insert into useraccess (userid, funid, canview, caninsert, canmodify, candelete, canpost)
  values (:userid, :funid, :canview, :caninsert, :canmodify, :candelete, :canpost)
  matching (userid, funid)^
end;

create or alter procedure sp_whperm_grant (writer integer, userid integer, wid integer) as
begin
  execute procedure sp_users_check_writer(:writer, :userid)^
  if (exists (select 1 from useraccesswh where userid = :userid and wid = :wid)) then
    exit^
  if (writer <> 0 and not exists (select 1 from useraccesswh where userid = :writer and wid = :wid)) then
    exception e_users_beyond_own using ('warehouse ' || wid)^
  insert into useraccesswh (userid, wid) values (:userid, :wid)^
end;

create or alter procedure sp_whperm_revoke (writer integer, userid integer, wid integer) as
begin
  execute procedure sp_users_check_writer(:writer, :userid)^
  delete from useraccesswh where userid = :userid and wid = :wid^
end;

alter table operlog drop constraint ck_operlog_opcode;

alter table operlog add constraint ck_operlog_opcode check (opcode in ('I', 'U', 'D', 'S', 'C'));

create or alter exception e_rbin_refused 'The recycle bin row @1 is not yours to restore or delete';

create or alter exception e_rbin_table 'The function of the recycle bin row @1 names no table with a deletion mark';

create or alter procedure sp_operlog_note (opcode char(1), classname varchar(64), docnum varchar(255), dataafter varchar(255))
as
declare funid integer^
declare username varchar(48)^
begin
  select first 1 funid from functions where upper(classname) = upper(:classname) order by funid into :funid^
  select sysname from users where cast(userid as varchar(11)) = rdb$get_context('USER_SESSION', 'VT_USERID')
    into :username^
  insert into operlog (opcode, username, funid, docnum, databefore, dataafter, classname, id, tabid)
  values (:opcode, :username, :funid, :docnum, null, :dataafter, :classname, null, 0)^
end;

create or alter procedure sp_operlog_clear
as
declare cleared integer^
begin
  select count(*) from operlog into :cleared^
  delete from operlog^
  execute procedure sp_operlog_note('C', 'TfmOperLog', cleared || ' rows', null)^
end;

create or alter procedure sp_rbin_reset_deleted (delid integer, tabid integer, userid integer)
as
declare binid integer^
declare owner integer^
declare tablename varchar(63)^
declare keyname varchar(63)^
declare relname varchar(31)^
declare keycol varchar(31)^
begin
  select first 1 rb.id, rb.userid, f.tablename, f.keyname from recyclebin rb
    left join functions f on f.funid = rb.funid
    where rb.delid = :delid and rb.tabid = :tabid
    order by rb.id
    into :binid, :owner, :tablename, :keyname^
  if (binid is null or (userid <> 0 and owner is distinct from userid)) then
    exception e_rbin_refused using (delid)^
  relname = fn_user_table(tablename)^
  select trim(rf.rdb$field_name) from rdb$relation_fields rf
    where rf.rdb$relation_name = :relname and rf.rdb$field_name = upper(:keyname)
      and exists (select 1 from rdb$relation_fields d
                  where d.rdb$relation_name = :relname and d.rdb$field_name = 'DELETED')
    into :keycol^
  if (keycol is null) then
    exception e_rbin_table using (delid)^
  execute statement ('update "' || relname || '" set deleted = 0 where "' || keycol || '" = ?') (delid)^
  delete from recyclebin where delid = :delid and tabid = :tabid^
end;
