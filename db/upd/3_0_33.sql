/* A stored return to a supplier is changed only by the user whose person
   released its goods, or the administrator (sp_doc_right_check), and a return to
   a supplier takes only batches that this supplier delivered
   (sp_wmatturn_out_ins). */
create or alter exception e_batch_other_supplier 'Batch @1 did not come from the supplier of return @2';

/* The same right on the journal of document awbillid, with the owner rule
   for incoming waybills and both returns and the warehouse rule for
   movements. */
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
  if (wtype in (1, 6, -6) and aright = 'modify' and auserid <> 0
      and not exists (select 1 from kagent k where k.kaid = :personid and k.userid = :auserid)) then
    exception e_not_doc_owner using (awbillid)^
  if (wtype = 4 and auserid <> 0) then
  begin
    select m.sourcewid, m.destwid from waybillmove m where m.wbillid = :awbillid into :sourcewid, :destwid^
    execute procedure sp_warehouse_check(:auserid, :sourcewid)^
    execute procedure sp_warehouse_check(:auserid, :destwid)^
  end
end;

/* A stock turn written for position asourceid of an outgoing-type document or
   of a supplier order: the batch's warehouse must be open to the user, and a
   return to a supplier gives back only goods that this supplier delivered. */
create or alter procedure sp_wmatturn_out_ins (auserid integer, aposid integer, asourceid integer, amatid integer,
                                      awid integer, aturntype smallint, aondate timestamp,
                                      aamount numeric(18,4)) as
declare wbillid integer^
declare batchwid integer^
declare wtype smallint^
declare kaid integer^
declare num varchar(20)^
begin
  select d.wbillid from waybilldet d where d.posid = :asourceid into :wbillid^
  execute procedure sp_doc_right_check(:auserid, :wbillid, 'insert')^
  if (aturntype = -1) then
    execute procedure sp_doc_right_check(:auserid, :wbillid, 'post')^
  select d.wid from waybilldet d where d.posid = :aposid into :batchwid^
  execute procedure sp_warehouse_check(:auserid, :batchwid)^
  select w.wtype, w.kaid, coalesce(w.num, w.wbillid) from waybilllist w where w.wbillid = :wbillid
  into :wtype, :kaid, :num^
  if (wtype = -6 and not exists (select 1 from waybilldet b join waybilllist s on s.wbillid = b.wbillid
                                 where b.posid = :aposid and s.kaid = :kaid)) then
    exception e_batch_other_supplier using (aposid, num)^
  insert into wmatturn (posid, sourceid, matid, wid, turntype, ondate, amount)
  values (:aposid, :asourceid, :amatid, :awid, :aturntype, :aondate, :aamount)^
end;
