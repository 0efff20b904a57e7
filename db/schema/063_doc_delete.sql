/* Deleting a waybill-type document from its journal. The whole document goes in
   one statement, whatever the client sends: its stock turns here, then with its
   header every row that hangs off it (positions, services, taxes, properties,
   serial numbers, links, warranty) by the cascades of its tables. A posted
   document, or one that another document was made from, ships, pays or returns,
   stays as it is. */

create exception e_doc_posted_del 'Document @1 is posted: unpost it before deleting it';
create exception e_doc_dependents 'Document @1 cannot be deleted: @2 other document(s) depend on it';

set term ^ ;

/* How many other documents depend on document awbillid: those linked to it as
   made from, shipping, paying or belonging to it, the returns of its positions,
   and those that took goods from its batches. */
create function fn_doc_dependents (awbillid integer) returns integer as
declare docid integer;
declare linked integer;
declare returned integer;
declare takers integer;
begin
  select w.docid from waybilllist w where w.wbillid = :awbillid into :docid;
  select count(*) from docsrel r where r.rdocid = :docid into :linked;
  select count(distinct rd.wbillid) from waybilldet d
  join retrel r on r.outposid = d.posid or r.pposid = d.posid
  join waybilldet rd on rd.posid = r.posid
  where d.wbillid = :awbillid and rd.wbillid is distinct from :awbillid
  into :returned;
  select count(distinct s.wbillid) from waybilldet b
  join wmatturn t on t.posid = b.posid
  join waybilldet s on s.posid = t.sourceid
  where b.wbillid = :awbillid and s.wbillid is distinct from :awbillid
  into :takers;
  return linked + returned + takers;
end^

/* An outgoing waybill that shipped lines of invoices or customer orders gives
   each line back the reservation that it took over, on the same batches, as
   far as the line still lacks it; an order that no other waybill ships is
   open again. */
create procedure sp_waybill_out_unship (awbillid integer) as
declare posid integer;
declare accposid integer;
declare batch integer;
declare reserved numeric(18,4);
declare room numeric(18,4);
declare orderid integer;
begin
  for select d.posid, r.accposid from waybilldet d join accoutposrel r on r.posid = d.posid
      where d.wbillid = :awbillid
      into :posid, :accposid do
  begin
    select a.amount
           - coalesce((select sum(t.amount) from wmatturn t where t.sourceid = a.posid and t.turntype in (2, -16)), 0)
           - coalesce((select sum(v.amount) from v_accpos_taken v
                       where v.accposid = a.posid and v.wbillid <> :awbillid), 0)
    from waybilldet a where a.posid = :accposid
    into :room;
    for select t.posid, t.amount from wmatturn t where t.sourceid = :posid and t.turntype = 2 order by t.turnid
        into :batch, :reserved do
    begin
      if (room <= 0) then
        leave;
      reserved = minvalue(reserved, room);
      insert into wmatturn (posid, sourceid, matid, wid, turntype, ondate, amount)
      select :batch, :accposid, t.matid, t.wid, 2, t.ondate, :reserved
      from wmatturn t where t.sourceid = :posid and t.posid = :batch and t.turntype = 2
      rows 1;
      room = room - reserved;
    end
  end
  for select o.wbillid from waybilllist w
      join docsrel l on l.docid = w.docid
      join waybilllist o on o.docid = l.rdocid
      where w.wbillid = :awbillid and o.wtype = -16
        and not exists (select 1 from docsrel k join waybilllist s on s.docid = k.docid
                        where k.rdocid = o.docid and s.wtype = -1 and s.wbillid <> :awbillid)
      into :orderid do
    update waybilllist o set o.checked = 0 where o.wbillid = :orderid;
end^

/* Gives back to the supplier orders the lines that waybill awbillid took from
   them, before the waybill is deleted with its positions, for user auserid with
   the delete right on the waybill: the orders take back only what was theirs,
   so the waybill's own right is the one its deletion needs. Each
   taken line (posrel.cposid) returns to the order that kept its copy
   (posrel.posid) with the copy's figures, the copy goes, and the order expects
   its lines again. A posted waybill keeps its lines: its goods have arrived. */
create procedure sp_order_updrsv (auserid integer, awbillid integer) as
declare checked smallint;
declare num varchar(20);
declare copyid integer;
declare lineid integer;
declare orderid integer;
declare wid integer;
declare amount d_amount;
declare price d_price;
declare baseprice d_price;
declare discount d_amount;
declare nds d_price;
declare currid integer;
declare onvalue d_rate;
declare ondate timestamp;
declare ptypeid integer;
declare linenum integer;
declare total d_money;
begin
  select w.checked, w.num from waybilllist w where w.wbillid = :awbillid into :checked, :num;
  if (row_count = 0) then
    exception e_doc_missing using (awbillid);
  execute procedure sp_doc_right_check(:auserid, :awbillid, 'delete');
  if (checked = 1) then
    exception e_doc_posted_del using (coalesce(num, awbillid));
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
    delete from wmatturn t where t.sourceid = :copyid;
    delete from waybilldet c where c.posid = :copyid;
    delete from wmatturn t where t.sourceid = :lineid and t.posid = :lineid;
    update waybilldet d
    set d.wbillid = :orderid, d.wid = :wid, d.amount = :amount, d.price = :price, d.baseprice = :baseprice,
        d.discount = :discount, d.nds = :nds, d.currid = :currid, d.onvalue = :onvalue, d.ondate = :ondate,
        d.ptypeid = :ptypeid, d.num = :linenum, d.total = :total
    where d.posid = :lineid;
    execute procedure sp_wmat_order_arrivals(:orderid, 3);
  end
end^

/* Deletes document awbillid of kind awtype for user auserid, who needs the
   delete right on the journal of that kind (and for a movement both its
   warehouses). */
create procedure sp_waybill_del (auserid integer, awbillid integer, awtype smallint) as
declare checked smallint;
declare num varchar(20);
declare dependents integer;
begin
  select w.checked, w.num from waybilllist w
  where w.wbillid = :awbillid and w.wtype = :awtype and coalesce(w.deleted, 0) = 0
  into :checked, :num;
  if (row_count = 0) then
    exception e_doc_missing using (awbillid);
  execute procedure sp_doc_right_check(:auserid, :awbillid, 'delete');
  -- an invoice is posted once shipping began on it (checked 1 partly, 2 fully)
  if (checked = 1 or (awtype = 2 and checked <> 0)) then
    exception e_doc_posted_del using (coalesce(num, awbillid));
  dependents = fn_doc_dependents(awbillid);
  if (dependents > 0) then
    exception e_doc_dependents using (coalesce(num, awbillid), dependents);
  if (awtype = -1) then
    execute procedure sp_waybill_out_unship(awbillid);
  execute procedure sp_wmat_doc_delete(awbillid);
  delete from waybilllist w where w.wbillid = :awbillid;
end^

set term ; ^
