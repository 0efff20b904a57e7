/* The incoming waybill's positions as its save writes them: goods positions
   with their price before the spread services, an order's position taken over
   under its own id, services, properties dropped, an order position's copy
   and its link, and a stored incoming waybill changed only by its owner. */

create or alter exception e_pos_missing 'There is no goods position @1';
create or alter exception e_not_doc_owner 'Document @1 is not yours to change';

/* The same right on the journal of document awbillid. A stored incoming
   waybill is changed only by the user whose person received its goods (or
   the administrator). */
create or alter procedure sp_doc_right_check (auserid integer, awbillid integer, aright varchar(8)) as
declare wtype smallint^
declare personid integer^
begin
  select w.wtype, w.personid from waybilllist w where w.wbillid = :awbillid into :wtype, :personid^
  if (row_count = 0) then
    exception e_doc_missing using (awbillid)^
  execute procedure sp_right_check(:auserid, fn_doc_class(:wtype), :aright)^
  if (wtype = 1 and aright = 'modify' and auserid <> 0
      and not exists (select 1 from kagent k where k.kaid = :personid and k.userid = :auserid)) then
    exception e_not_doc_owner using (awbillid)^
end;

create or alter procedure sp_waybilldet_insin (auserid integer, posid integer, wbillid integer, matid integer, wid integer,
                                      amount numeric(18,4), onvalue numeric(18,8), price numeric(18,6),
                                      baseprice numeric(18,6), discount numeric(18,4), nds numeric(18,6),
                                      currid integer, ondate timestamp, ptypeid integer, num integer,
                                      total numeric(18,4)) as
begin
  execute procedure sp_doc_right_check(:auserid, :wbillid, 'insert')^
  execute procedure sp_warehouse_check(:auserid, :wid)^
  insert into waybilldet (posid, wbillid, matid, wid, amount, onvalue, price, baseprice, discount, nds, currid,
                          ondate, ptypeid, num, total)
  values (:posid, :wbillid, :matid, :wid, :amount, :onvalue, :price, :baseprice, :discount, :nds, :currid,
          :ondate, :ptypeid, :num, :total)^
end;

/* Position posid, of waybill wbillid or of the supplier order the waybill is
   made from, is written as the waybill's, keeping its id and so its stock
   turns. Its serial numbers go, to be written again. */
create or alter procedure sp_waybilldet_updexin (auserid integer, posid integer, wbillid integer, matid integer,
                                        wid integer, amount numeric(18,4), onvalue numeric(18,8),
                                        price numeric(18,6), baseprice numeric(18,6), discount numeric(18,4),
                                        nds numeric(18,6), currid integer, ondate timestamp, ptypeid integer,
                                        num integer, total numeric(18,4)) as
declare ownerid integer^
begin
  select d.wbillid from waybilldet d where d.posid = :posid into :ownerid^
  if (row_count = 0) then
    exception e_pos_missing using (posid)^
  if (ownerid is distinct from wbillid) then
  begin
    if (not exists (select 1 from waybilllist w where w.wbillid = :ownerid and w.wtype = 16)) then
      exception e_not_an_order using (ownerid)^
    execute procedure sp_doc_right_check(:auserid, :ownerid, 'modify')^
    execute procedure sp_doc_right_check(:auserid, :wbillid, 'insert')^
  end
  else
    execute procedure sp_doc_right_check(:auserid, :wbillid, 'modify')^
  execute procedure sp_warehouse_check(:auserid, :wid)^
  update waybilldet d
  set d.wbillid = :wbillid, d.matid = :matid, d.wid = :wid, d.amount = :amount, d.onvalue = :onvalue,
      d.price = :price, d.baseprice = :baseprice, d.discount = :discount, d.nds = :nds, d.currid = :currid,
      d.ondate = :ondate, d.ptypeid = :ptypeid, d.num = :num, d.total = :total
  where d.posid = :posid^
  delete from serials s where s.posid = :posid^
end;

create or alter procedure sp_waybillsvc_insin (auserid integer, posid integer, wbillid integer, svcid integer,
                                      amount numeric(18,4), price numeric(18,6), norm numeric(18,4),
                                      discount numeric(18,4), nds numeric(9,4), currid integer, num integer,
                                      svctoprice smallint, personid integer) as
begin
  execute procedure sp_doc_right_check(:auserid, :wbillid, 'insert')^
  insert into waybillsvc (posid, wbillid, svcid, amount, price, norm, discount, nds, currid, num, svctoprice,
                          personid)
  values (:posid, :wbillid, :svcid, :amount, :price, :norm, :discount, :nds, :currid, :num,
          coalesce(:svctoprice, 0), :personid)^
end;

/* The properties of a position go before they are written again: dropping
   properties it has needs the modify right, finding none the insert right. */
create or alter procedure sp_waybilldetap_del (auserid integer, posid integer) as
begin
  if (exists (select 1 from waybilldetap ap where ap.posid = :posid)) then
    execute procedure sp_pos_right_check(:auserid, :posid, 'modify')^
  else
    execute procedure sp_pos_right_check(:auserid, :posid, 'insert')^
  delete from waybilldetap ap where ap.posid = :posid^
end;

/* Position oldposid of a supplier order is copied, as position posid, into
   the order, which keeps the copy when the original goes to a waybill. */
create or alter procedure sp_waybilldet_copypos (auserid integer, posid integer, oldposid integer) as
declare orderid integer^
begin
  select d.wbillid from waybilldet d where d.posid = :oldposid into :orderid^
  if (row_count = 0) then
    exception e_pos_missing using (oldposid)^
  if (not exists (select 1 from waybilllist w where w.wbillid = :orderid and w.wtype = 16)) then
    exception e_not_an_order using (orderid)^
  execute procedure sp_doc_right_check(:auserid, :orderid, 'modify')^
  insert into waybilldet (posid, wbillid, matid, wid, amount, onvalue, price, baseprice, discount, nds, currid,
                          ondate, ptypeid, num, total)
  select :posid, d.wbillid, d.matid, d.wid, d.amount, d.onvalue, d.price, d.baseprice, d.discount, d.nds,
         d.currid, d.ondate, d.ptypeid, d.num, d.total
  from waybilldet d where d.posid = :oldposid^
end;

/* Position cposid came from the order whose copy is position posid. */
create or alter procedure sp_posrel_ins (auserid integer, posid integer, cposid integer) as
begin
  execute procedure sp_pos_right_check(:auserid, :posid, 'modify')^
  insert into posrel (posid, cposid) values (:posid, :cposid)^
end;
