/* The stock turns an incoming-type document's save and posting write, with the
   session user's rights checked here: making or switching arrivals needs the
   post right on the document's journal, as does removing turns that already
   moved stock; removing only reservations or expected arrivals the insert right. */

create exception e_doc_not_incoming 'Document @1 does not bring goods into stock';

set term ^ ;

/* Refuses unless document awbillid brings goods in by its own positions: an
   incoming waybill or an opening balance. */
create procedure sp_doc_incoming_check (awbillid integer) as
declare wtype smallint;
begin
  select w.wtype from waybilllist w where w.wbillid = :awbillid into :wtype;
  if (row_count = 0) then
    exception e_doc_missing using (awbillid);
  if (wtype not in (1, 5)) then
    exception e_doc_not_incoming using (awbillid);
end^

/* Whether document awbillid's positions caused turns that moved stock. */
create function fn_doc_moved_stock (awbillid integer) returns smallint as
begin
  if (exists (select 1 from waybilldet d join wmatturn t on t.sourceid = d.posid
              where d.wbillid = :awbillid and t.turntype in (1, -1))) then
    return 1;
  return 0;
end^

/* Every turn the document's positions caused goes. */
create procedure sp_wmatturn_del (auserid integer, awbillid integer) as
begin
  execute procedure sp_doc_right_check(:auserid, :awbillid,
                                       iif(fn_doc_moved_stock(:awbillid) = 1, 'post', 'insert'));
  execute procedure sp_wmat_doc_delete(:awbillid);
end^

/* The goods positions of an incoming waybill or opening balance arrive. */
create procedure sp_wmatturn_arrive (auserid integer, awbillid integer) as
begin
  execute procedure sp_doc_incoming_check(:awbillid);
  execute procedure sp_doc_right_check(:auserid, :awbillid, 'post');
  execute procedure sp_wmat_doc_arrivals(:awbillid);
end^

/* An incoming waybill made from a supplier order: its positions' turns become
   arrivals (1) or go back to expected ones (3). */
create procedure sp_wmatturn_upd (auserid integer, awbillid integer, aturntype smallint) as
begin
  execute procedure sp_doc_incoming_check(:awbillid);
  execute procedure sp_doc_right_check(:auserid, :awbillid,
                                       iif(aturntype = 1 or fn_doc_moved_stock(:awbillid) = 1, 'post', 'insert'));
  execute procedure sp_wmat_order_arrivals(:awbillid, :aturntype);
end^

/* A posted movement's goods arrive at its destination: each of its goods
   positions becomes a batch there for its amount, its own arrivals built
   anew. For a user with the post right on the journal of movements. */
create procedure sp_waybillmove_arrive (auserid integer, wbillid integer) as
declare wtype smallint;
begin
  select w.wtype from waybilllist w where w.wbillid = :wbillid into :wtype;
  if (row_count = 0) then
    exception e_doc_missing using (wbillid);
  if (wtype <> 4) then
    exception e_doc_not_incoming using (wbillid);
  execute procedure sp_doc_right_check(:auserid, :wbillid, 'post');
  execute procedure sp_wmat_doc_arrivals(:wbillid);
end^

set term ; ^
