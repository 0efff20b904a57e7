/* The positions of an inventory that a write-off or opening balance was made
   from stay as they were counted. */

create or alter exception e_inv_positions_made 'The positions of inventory @1 cannot change: a document was made from it';

/* The positions of an inventory that documents were made from are neither
   added, changed nor removed: the documents took their figures from them. */
create or alter trigger trg_waybilldet_inv_made for waybilldet active before insert or update or delete position 2 as
declare wbillid integer^
declare invnum varchar(20)^
begin
  if (deleting) then
    wbillid = old.wbillid^
  else
    wbillid = new.wbillid^
  if (updating and new.wbillid = old.wbillid and new.matid = old.matid and new.wid is not distinct from old.wid
      and new.amount is not distinct from old.amount and new.price is not distinct from old.price
      and new.discount is not distinct from old.discount and new.nds is not distinct from old.nds) then
    exit^
  if (fn_inv_docs_made(wbillid)) then
  begin
    select coalesce(w.num, w.wbillid) from waybilllist w where w.wbillid = :wbillid into :invnum^
    exception e_inv_positions_made using (invnum)^
  end
end;
