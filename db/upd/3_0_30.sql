/* A movement is seen and worked on only by a user to whom both its
   warehouses are open, and a deleted document is checked as every other use
   of it. The warehouses of a stored movement go before its save writes them
   again, and a posted movement's goods arrive at its destination. */

/* The same right on the journal of document awbillid. A stored incoming
   waybill is changed only by the user whose person received its goods (or
   the administrator), and a movement is seen and worked on only by a user to
   whom both its warehouses are open. */
create or alter procedure sp_doc_right_check (auserid integer, awbillid integer, aright varchar(8)) as
declare wtype smallint^
declare personid integer^
declare sourcewid integer^
declare destwid integer^
begin
  select w.wtype, w.personid from waybilllist w where w.wbillid = :awbillid into :wtype, :personid^
  if (row_count = 0) then
    exception e_doc_missing using (awbillid)^
  execute procedure sp_right_check(:auserid, fn_doc_class(:wtype), :aright)^
  if (wtype = 1 and aright = 'modify' and auserid <> 0
      and not exists (select 1 from kagent k where k.kaid = :personid and k.userid = :auserid)) then
    exception e_not_doc_owner using (awbillid)^
  if (wtype = 4 and auserid <> 0) then
  begin
    select m.sourcewid, m.destwid from waybillmove m where m.wbillid = :awbillid into :sourcewid, :destwid^
    execute procedure sp_warehouse_check(:auserid, :sourcewid)^
    execute procedure sp_warehouse_check(:auserid, :destwid)^
  end
end;

/* The warehouses of a stored movement or write-off go, before the save writes
   them again. */
create or alter procedure sp_waybillmove_del (auserid integer, wbillid integer) as
begin
  execute procedure sp_doc_right_check(:auserid, :wbillid, 'modify')^
  delete from waybillmove m where m.wbillid = :wbillid^
end;

/* A posted movement's goods arrive at its destination: each of its goods
   positions becomes a batch there for its amount, its own arrivals built
   anew. For a user with the post right on the journal of movements. */
create or alter procedure sp_waybillmove_arrive (auserid integer, wbillid integer) as
declare wtype smallint^
begin
  select w.wtype from waybilllist w where w.wbillid = :wbillid into :wtype^
  if (row_count = 0) then
    exception e_doc_missing using (wbillid)^
  if (wtype <> 4) then
    exception e_doc_not_incoming using (wbillid)^
  execute procedure sp_doc_right_check(:auserid, :wbillid, 'post')^
  execute procedure sp_wmat_doc_arrivals(:wbillid)^
end;

/* Deletes document awbillid of kind awtype for user auserid, who needs the
   delete right on the journal of that kind (and for a movement both its
   warehouses). */
create or alter procedure sp_waybill_del (auserid integer, awbillid integer, awtype smallint) as
declare checked smallint^
declare num varchar(20)^
declare dependents integer^
begin
  select w.checked, w.num from waybilllist w
  where w.wbillid = :awbillid and w.wtype = :awtype and coalesce(w.deleted, 0) = 0
  into :checked, :num^
  if (row_count = 0) then
    exception e_doc_missing using (awbillid)^
  execute procedure sp_doc_right_check(:auserid, :awbillid, 'delete')^
  if (checked = 1) then
    exception e_doc_posted_del using (coalesce(num, awbillid))^
  dependents = fn_doc_dependents(awbillid)^
  if (dependents > 0) then
    exception e_doc_dependents using (coalesce(num, awbillid), dependents)^
  if (awtype = -1) then
    execute procedure sp_waybill_out_unship(awbillid)^
  execute procedure sp_wmat_doc_delete(awbillid)^
  delete from waybilllist w where w.wbillid = :awbillid^
end;
