/* The positions of an inventory written quickly: the rights, the warehouse and
   the documents made from the inventory are checked for the first position a
   transaction writes into it, with the inventory's row locked, and not again
   for each of the others, until a document is linked in that transaction. */

create or alter procedure sp_waybilldet_invins (auserid integer, posid integer, wbillid integer, matid integer, wid integer,
                                       amount numeric(18,4), price numeric(18,6), discount numeric(18,4),
                                       nds numeric(18,6), currid integer, ondate timestamp, ptypeid integer,
                                       num integer, checked smallint) as
declare passed varchar(64)^
declare locked integer^
declare done integer^
begin
  passed = coalesce(auserid, -1) || '/' || coalesce(wbillid, 0) || '/' || coalesce(wid, 0)^
  if (rdb$get_context('USER_TRANSACTION', 'INV_POS_PASSED') is distinct from passed) then
  begin
    execute procedure sp_doc_right_check(:auserid, :wbillid, 'insert')^
    execute procedure sp_warehouse_check(:auserid, :wid)^
    select w.wbillid from waybilllist w where w.wbillid = :wbillid with lock into :locked^
  end
  insert into waybilldet (posid, wbillid, matid, wid, amount, price, discount, nds, currid, ondate, ptypeid, num,
                          checked)
  values (:posid, :wbillid, :matid, :wid, coalesce(:amount, 0), :price, :discount, :nds, :currid, :ondate,
          :ptypeid, :num, coalesce(:checked, 0))^
  -- set once the first position passed trg_waybilldet_inv_made as well
  done = rdb$set_context('USER_TRANSACTION', 'INV_POS_PASSED', passed)^
  done = rdb$set_context('USER_TRANSACTION', 'INV_POS_UNMADE', wbillid)^
end;

create or alter trigger trg_waybilldet_inv_made for waybilldet active before insert or update or delete position 2 as
declare wbillid integer^
declare invnum varchar(20)^
begin
  -- an inventory locked by sp_waybilldet_invins in this transaction was checked then
  if (inserting and new.wbillid = cast(rdb$get_context('USER_TRANSACTION', 'INV_POS_UNMADE') as integer)) then
    exit^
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

create or alter trigger trg_docsrel_inv_recheck for docsrel active after insert or update position 0 as
declare done integer^
begin
  done = rdb$set_context('USER_TRANSACTION', 'INV_POS_PASSED', null)^
  done = rdb$set_context('USER_TRANSACTION', 'INV_POS_UNMADE', null)^
end;
