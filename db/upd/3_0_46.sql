/* Whether an inventory's documents were made is asked on every position
   written. Each table is now read by its key, so that a plan made while the
   tables were small no longer walks the documents once they are large. */
create or alter function fn_inv_docs_made (awbillid integer) returns boolean as
declare invdocid integer^
begin
  select w.docid from waybilllist w where w.wbillid = :awbillid and w.wtype = 7 into :invdocid^
  if (invdocid is null) then
    return false^
  return exists (select 1 from docsrel r
                 where r.rdocid = :invdocid
                   and exists (select 1 from docs d where d.docid = r.docid and d.doctype in (5, -5)))^
end;
