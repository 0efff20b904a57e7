/* What the administration tools need of the operation log and the recycle bin:
   log rows of their own for statements run from the SQL console (opcode S) and
   for the clearing of the log (C), which concern no table (tabid 0); and the
   restore of a deleted record, whose table is the one its function names. */

alter table operlog drop constraint ck_operlog_opcode;
alter table operlog add constraint ck_operlog_opcode check (opcode in ('I', 'U', 'D', 'S', 'C'));

create exception e_rbin_refused 'The recycle bin row @1 is not yours to restore or delete';
create exception e_rbin_table 'The function of the recycle bin row @1 names no table with a deletion mark';

set term ^ ;

/* A log row of the administration tools: written by the session's user, under
   the function of `classname`; `docnum` says what was done, `dataafter` the
   text (a statement is cut to the column). */
create procedure sp_operlog_note (opcode char(1), classname varchar(64), docnum varchar(255), dataafter varchar(255))
as
declare funid integer;
declare username varchar(48);
begin
  select first 1 funid from functions where upper(classname) = upper(:classname) order by funid into :funid;
  select sysname from users where cast(userid as varchar(11)) = rdb$get_context('USER_SESSION', 'VT_USERID')
    into :username;
  insert into operlog (opcode, username, funid, docnum, databefore, dataafter, classname, id, tabid)
  values (:opcode, :username, :funid, :docnum, null, :dataafter, :classname, null, 0);
end^

/* Empties the log and leaves one row saying who did it and how many rows went. */
create procedure sp_operlog_clear
as
declare cleared integer;
begin
  select count(*) from operlog into :cleared;
  delete from operlog;
  execute procedure sp_operlog_note('C', 'TfmOperLog', cleared || ' rows', null);
end^

/* Clears the deletion mark of the record of recycle bin row (tabid, delid) and
   takes it out of the bin, when the row is the user's own deletion or the user
   is the administrator. The table and key are those its function names,
   checked to exist. */
create procedure sp_rbin_reset_deleted (delid integer, tabid integer, userid integer)
as
declare binid integer;
declare owner integer;
declare tablename varchar(63);
declare keyname varchar(63);
declare relname varchar(31);
declare keycol varchar(31);
begin
  select first 1 rb.id, rb.userid, f.tablename, f.keyname from recyclebin rb
    left join functions f on f.funid = rb.funid
    where rb.delid = :delid and rb.tabid = :tabid
    order by rb.id
    into :binid, :owner, :tablename, :keyname;
  if (binid is null or (userid <> 0 and owner is distinct from userid)) then
    exception e_rbin_refused using (delid);
  relname = fn_user_table(tablename);
  select trim(rf.rdb$field_name) from rdb$relation_fields rf
    where rf.rdb$relation_name = :relname and rf.rdb$field_name = upper(:keyname)
      and exists (select 1 from rdb$relation_fields d
                  where d.rdb$relation_name = :relname and d.rdb$field_name = 'DELETED')
    into :keycol;
  if (keycol is null) then
    exception e_rbin_table using (delid);
  execute statement ('update "' || relname || '" set deleted = 0 where "' || keycol || '" = ?') (delid);
  delete from recyclebin where delid = :delid and tabid = :tabid;
end^

set term ; ^
