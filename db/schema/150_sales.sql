/* What the journal of invoices to customers does to an invoice besides its
   editing: the documents made from it, putting it back to not shipped, and
   freeing the stock its lines hold. Each checks the session user's right on
   the journal here, whatever the client checked. */

create exception e_accout_made_from 'Document @1 cannot be unposted: @2 document(s) were made from it';
create exception e_accout_line 'Line @1 is not a goods line of an invoice or a customer order';

set term ^ ;

/* The documents made from invoice awbillid (the outgoing waybills that ship
   it, and any other document linked to it as made from it), in date order,
   for user auserid with the view right on the journal of invoices. */
create procedure sp_accout_made_from (auserid integer, awbillid integer)
returns (wbillid integer, wtype smallint, num type of column waybilllist.num, ondate timestamp) as
begin
  execute procedure sp_doc_right_check(:auserid, :awbillid, 'view');
  for select m.wbillid, m.wtype, m.num, m.ondate
      from waybilllist a
      join docsrel l on l.rdocid = a.docid
      join waybilllist m on m.docid = l.docid
      where a.wbillid = :awbillid and a.wtype = 2
      order by m.ondate, m.wbillid
      into :wbillid, :wtype, :num, :ondate do
    suspend;
end^

/* Puts invoice awbillid back to not shipped, for user auserid with the post
   right on the journal of invoices. The invoice's row stays locked until the
   transaction ends, so that no waybill is made from it meanwhile; one that is
   not shipped, or that documents were made from, stays as it is. */
create procedure sp_accout_uncheck (auserid integer, awbillid integer) as
declare checked smallint;
declare num type of column waybilllist.num;
declare made integer;
begin
  select w.checked, coalesce(w.num, w.wbillid) from waybilllist w
  where w.wbillid = :awbillid and w.wtype = 2
  with lock
  into :checked, :num;
  if (row_count = 0) then
    exception e_doc_missing using (awbillid);
  execute procedure sp_doc_right_check(:auserid, :awbillid, 'post');
  if (checked = 0) then
    exception e_doc_unposted_already using (num);
  select count(*) from sp_accout_made_from(0, :awbillid) into :made;
  if (made > 0) then
    exception e_accout_made_from using (num, made);
  update waybilllist w set w.checked = 0 where w.wbillid = :awbillid;
end^

/* The goods line aposid of an invoice or a customer order and its document,
   for user auserid with right aright on the document's journal; refused for
   any other line. */
create procedure sp_accout_line (auserid integer, aposid integer, aright varchar(8))
returns (wbillid integer) as
begin
  select d.wbillid from waybilldet d join waybilllist w on w.wbillid = d.wbillid
  where d.posid = :aposid and w.wtype in (2, -16)
  into :wbillid;
  if (wbillid is null) then
    exception e_accout_line using (aposid);
  execute procedure sp_doc_right_check(:auserid, :wbillid, :aright);
end^

/* What line aposid of an invoice or customer order holds reserved on stock
   batches and expected arrivals. */
create procedure sp_pos_rsv (auserid integer, aposid integer) returns (amount type of column waybilldet.amount) as
declare wbillid integer;
begin
  execute procedure sp_accout_line(:auserid, :aposid, 'view') returning_values :wbillid;
  select coalesce(sum(t.amount), 0) from wmatturn t where t.sourceid = :aposid and t.turntype in (2, -16)
  into :amount;
  suspend;
end^

/* Line aposid of an invoice or customer order gives back all it holds
   reserved, for a user with the modify right on the document's journal. A
   document that shipping began on keeps its lines' reservations: the
   waybills made from it take them over. */
create procedure sp_pos_free_rsv (auserid integer, aposid integer) as
declare wbillid integer;
declare checked smallint;
declare num type of column waybilllist.num;
begin
  execute procedure sp_accout_line(:auserid, :aposid, 'modify') returning_values :wbillid;
  select w.checked, coalesce(w.num, w.wbillid) from waybilllist w where w.wbillid = :wbillid
  with lock
  into :checked, :num;
  if (checked <> 0) then
    exception e_doc_posted_already using (num);
  delete from wmatturn t where t.sourceid = :aposid and t.turntype in (2, -16);
end^

/* The lines of the orders (supplier 16, customer -16; awtype 0 both) dated
   from afromdate to atodate, of partner akaid and goods amatid (0: all), only
   those not yet executed when aactive is 1, that user auserid may see: with
   the view right on the orders journal, of orders whose every warehouse is
   open to him. A supplier order's prices are purchase prices, withheld from
   a user without the right to see them. */
create procedure sp_orders_info (auserid integer, afromdate timestamp, atodate timestamp, amatid integer,
                                 akaid integer, awtype smallint, aactive smallint)
returns (posid integer, wbillid integer, wtype smallint, checked smallint, num type of column waybilllist.num,
         ondate timestamp, kaname type of column kagent.name, matname type of column materials.name,
         artikul type of column materials.artikul, amount type of column waybilldet.amount,
         measure type of column measures.shortname, price type of column waybilldet.price,
         shortname type of column currency.shortname, onvalue type of column waybilldet.onvalue,
         whname type of column warehouse.name, wid integer) as
declare seesprices smallint;
begin
  execute procedure sp_right_check(:auserid, 'TfmOrders', 'view');
  seesprices = fn_user_sees_prices(:auserid);
  for select d.posid, w.wbillid, w.wtype, w.checked, w.num, w.ondate, k.name, d.matname, d.artikul, d.amount,
             d.msrname, iif(w.wtype = 16 and :seesprices = 0, null, d.price), d.currname, d.onvalue, d.whname, d.wid
      from waybilllist w
      join v_waybilldet_rows d on d.wbillid = w.wbillid
      left join kagent k on k.kaid = w.kaid
      where w.wtype in (16, -16) and coalesce(w.deleted, 0) = 0
        and (:awtype = 0 or w.wtype = :awtype)
        and w.ondate between :afromdate and :atodate
        and (:akaid = 0 or w.kaid = :akaid)
        and (:amatid = 0 or d.matid = :amatid)
        and (:aactive = 0 or w.checked <> 1)
        and (:auserid = 0 or fn_doc_wh_open(:auserid, w.wbillid) = 1)
      order by w.ondate, w.wbillid, d.num, d.posid
      into :posid, :wbillid, :wtype, :checked, :num, :ondate, :kaname, :matname, :artikul, :amount, :measure,
           :price, :shortname, :onvalue, :whname, :wid do
    suspend;
end^

set term ; ^
