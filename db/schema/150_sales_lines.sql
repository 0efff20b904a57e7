/* The lines of a sales document (an invoice to a customer, a customer order)
   as its save writes them: a stored line is written over under its own id,
   so that what refers to it (a waybill that ships it, its taxes) stays its
   own, and a line the user deleted goes by its id. Changing or deleting a
   stored line needs the modify right on the journal of its document. */

set term ^ ;

/* The line's document, refused unless it is document awbillid. */
create procedure sp_sales_line_check (auserid integer, aowner integer, awbillid integer, aposid integer) as
begin
  if (aowner is null or aowner is distinct from awbillid) then
    exception e_pos_missing using (aposid);
  execute procedure sp_doc_right_check(:auserid, :awbillid, 'modify');
end^

/* Goods line posid of document wbillid, written over; its serial numbers,
   properties and taxes go, to be written again. */
create procedure sp_waybilldet_updex2 (auserid integer, posid integer, wbillid integer, matid integer, wid integer,
                                       amount numeric(18,4), onvalue numeric(18,8), price numeric(18,6),
                                       discount numeric(18,4), nds numeric(18,6), currid integer,
                                       ondate timestamp, ptypeid integer, num integer, total numeric(18,4)) as
declare ownerid integer;
begin
  select d.wbillid from waybilldet d where d.posid = :posid into :ownerid;
  execute procedure sp_sales_line_check(:auserid, :ownerid, :wbillid, :posid);
  execute procedure sp_warehouse_check(:auserid, :wid);
  update waybilldet d
  set d.matid = :matid, d.wid = :wid, d.amount = :amount, d.onvalue = :onvalue, d.price = :price,
      d.discount = :discount, d.nds = :nds, d.currid = :currid, d.ondate = :ondate, d.ptypeid = :ptypeid,
      d.num = :num, d.total = :total
  where d.posid = :posid;
  delete from serials s where s.posid = :posid;
  delete from waybilldetap p where p.posid = :posid;
  delete from waybilldettaxes x where x.posid = :posid;
end^

/* Service line posid of document wbillid, written over. */
create procedure sp_waybillsvc_updex2 (auserid integer, posid integer, wbillid integer, svcid integer,
                                       amount numeric(18,4), price numeric(18,6), norm numeric(18,4),
                                       discount numeric(18,4), nds numeric(9,4), currid integer, num integer,
                                       personid integer) as
declare ownerid integer;
begin
  select s.wbillid from waybillsvc s where s.posid = :posid into :ownerid;
  execute procedure sp_sales_line_check(:auserid, :ownerid, :wbillid, :posid);
  update waybillsvc s
  set s.svcid = :svcid, s.amount = :amount, s.price = :price, s.norm = :norm, s.discount = :discount,
      s.nds = :nds, s.currid = :currid, s.num = :num, s.personid = :personid
  where s.posid = :posid;
end^

/* Goods line posid of document wbillid goes, with everything it caused and carries. */
create procedure sp_waybilldet_delbypos (auserid integer, posid integer, wbillid integer) as
declare ownerid integer;
begin
  select d.wbillid from waybilldet d where d.posid = :posid into :ownerid;
  execute procedure sp_sales_line_check(:auserid, :ownerid, :wbillid, :posid);
  delete from waybilldet d where d.posid = :posid;
end^

create procedure sp_waybillsvc_delbypos (auserid integer, posid integer, wbillid integer) as
declare ownerid integer;
begin
  select s.wbillid from waybillsvc s where s.posid = :posid into :ownerid;
  execute procedure sp_sales_line_check(:auserid, :ownerid, :wbillid, :posid);
  delete from waybillsvc s where s.posid = :posid;
end^

set term ; ^
