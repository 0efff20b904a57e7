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

/* Deleting a waybill made from supplier orders needs only the delete right on
   the waybill: giving the orders their lines back no longer asks for the modify
   right on each order (sp_order_updrsv). */

create or alter procedure sp_order_updrsv (auserid integer, awbillid integer) as
declare checked smallint^
declare num varchar(20)^
declare copyid integer^
declare lineid integer^
declare orderid integer^
declare wid integer^
declare amount d_amount^
declare price d_price^
declare baseprice d_price^
declare discount d_amount^
declare nds d_price^
declare currid integer^
declare onvalue d_rate^
declare ondate timestamp^
declare ptypeid integer^
declare linenum integer^
declare total d_money^
begin
  select w.checked, w.num from waybilllist w where w.wbillid = :awbillid into :checked, :num^
  if (row_count = 0) then
    exception e_doc_missing using (awbillid)^
  execute procedure sp_doc_right_check(:auserid, :awbillid, 'delete')^
  if (checked = 1) then
    exception e_doc_posted_del using (coalesce(num, awbillid))^
  for select r.posid, r.cposid, c.wbillid, c.wid, c.amount, c.price, c.baseprice, c.discount, c.nds, c.currid,
             c.onvalue, c.ondate, c.ptypeid, c.num, c.total
      from posrel r
      join waybilldet d on d.posid = r.cposid
      join waybilldet c on c.posid = r.posid
      join waybilllist o on o.wbillid = c.wbillid
      where d.wbillid = :awbillid and o.wtype = 16
      into :copyid, :lineid, :orderid, :wid, :amount, :price, :baseprice, :discount, :nds, :currid,
           :onvalue, :ondate, :ptypeid, :linenum, :total do
  begin
    delete from wmatturn t where t.sourceid = :copyid^
    delete from waybilldet c where c.posid = :copyid^
    delete from wmatturn t where t.sourceid = :lineid and t.posid = :lineid^
    update waybilldet d
    set d.wbillid = :orderid, d.wid = :wid, d.amount = :amount, d.price = :price, d.baseprice = :baseprice,
        d.discount = :discount, d.nds = :nds, d.currid = :currid, d.onvalue = :onvalue, d.ondate = :ondate,
        d.ptypeid = :ptypeid, d.num = :linenum, d.total = :total
    where d.posid = :lineid^
    execute procedure sp_wmat_order_arrivals(:orderid, 3)^
  end
end;
