/* A waybill-type document is deleted whole, in the database: refused while it
   is posted or another document depends on it. */

create or alter exception e_doc_posted_del 'Document @1 is posted: unpost it before deleting it';
create or alter exception e_doc_dependents 'Document @1 cannot be deleted: @2 other document(s) depend on it';

/* How many other documents depend on document awbillid: those linked to it as
   made from, shipping, paying or belonging to it, the returns of its positions,
   and those that took goods from its batches. */
create or alter function fn_doc_dependents (awbillid integer) returns integer as
declare docid integer^
declare linked integer^
declare returned integer^
declare takers integer^
begin
  select w.docid from waybilllist w where w.wbillid = :awbillid into :docid^
  select count(*) from docsrel r where r.rdocid = :docid into :linked^
  select count(distinct rd.wbillid) from waybilldet d
  join retrel r on r.outposid = d.posid or r.pposid = d.posid
  join waybilldet rd on rd.posid = r.posid
  where d.wbillid = :awbillid and rd.wbillid is distinct from :awbillid
  into :returned^
  select count(distinct s.wbillid) from waybilldet b
  join wmatturn t on t.posid = b.posid
  join waybilldet s on s.posid = t.sourceid
  where b.wbillid = :awbillid and s.wbillid is distinct from :awbillid
  into :takers^
  return linked + returned + takers^
end;

/* Deletes document awbillid of kind awtype for user auserid, who needs the
   delete right on the journal of that kind. */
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
  execute procedure sp_right_check(:auserid, fn_doc_class(:awtype), 'delete')^
  if (checked = 1) then
    exception e_doc_posted_del using (coalesce(num, awbillid))^
  dependents = fn_doc_dependents(awbillid)^
  if (dependents > 0) then
    exception e_doc_dependents using (coalesce(num, awbillid), dependents)^
  execute procedure sp_wmat_doc_delete(awbillid)^
  delete from waybilllist w where w.wbillid = :awbillid^
end;
