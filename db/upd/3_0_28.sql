/* What write-offs (and the other outgoing stock documents) write besides
   their positions and turns, with the session user's rights checked here:
   a stored header changed under the modify right of its journal (and the post
   right while it is or becomes posted), the warehouse row and the commission
   replaced, and the link to the inventory a document was made from, which an
   inventory has at most once per kind of document. */

create or alter exception e_doc_inv_missing 'There is no inventory @1';
create or alter exception e_doc_inv_made 'A document of this kind was made from inventory @1 already';
/* Changes the stored header of document wbillid of kind wtype for user
   auserid: the kind itself never changes. */
create or alter procedure sp_waybill_upd (auserid integer, wbillid integer, num varchar(20), defnum integer,
                                 ondate timestamp, checked smallint, wtype smallint, deleted smallint,
                                 summall numeric(18,4), notes varchar(255), received varchar(64), kaid integer,
                                 currid integer, personid integer, attnum varchar(15), reason varchar(255),
                                 attdate timestamp, todate timestamp, nds numeric(9,4)) as
declare stored smallint^
begin
  select w.checked from waybilllist w where w.wbillid = :wbillid and w.wtype = :wtype
  with lock
  into :stored^
  if (row_count = 0) then
    exception e_doc_missing using (wbillid)^
  execute procedure sp_right_check(:auserid, fn_doc_class(:wtype), 'modify')^
  if (checked = 1 or stored = 1) then
    execute procedure sp_right_check(:auserid, fn_doc_class(:wtype), 'post')^
  update waybilllist w
  set w.num = :num, w.defnum = :defnum, w.ondate = :ondate, w.checked = coalesce(:checked, 0),
      w.deleted = coalesce(:deleted, 0), w.summall = coalesce(:summall, 0), w.notes = :notes,
      w.received = :received, w.kaid = :kaid, w.currid = :currid, w.personid = :personid, w.attnum = :attnum,
      w.reason = :reason, w.attdate = :attdate, w.todate = :todate, w.nds = :nds
  where w.wbillid = :wbillid^
end;

/* The warehouse row of document awbillid goes, before it is written again. */
create or alter procedure sp_waybillmove_del (auserid integer, awbillid integer) as
begin
  execute procedure sp_doc_right_check(:auserid, :awbillid, 'insert')^
  delete from waybillmove m where m.wbillid = :awbillid^
end;

/* The commission of document awbillid goes, before it is written again. */
create or alter procedure sp_wocom_del (auserid integer, awbillid integer) as
begin
  execute procedure sp_doc_right_check(:auserid, :awbillid, 'insert')^
  delete from wocommission c where c.wbillid = :awbillid^
end;

/* Person akaid sits on the commission of document awbillid as its chairman
   (anum 0) or a member (1 to 3). */
create or alter procedure sp_wocom_ins (auserid integer, awbillid integer, akaid integer, anum smallint) as
begin
  execute procedure sp_doc_right_check(:auserid, :awbillid, 'insert')^
  insert into wocommission (wbillid, num, kaid) values (:awbillid, :anum, :akaid)^
end;

/* Document awbillid was made from inventory ainvid. The inventory's row stays
   locked until the transaction ends, so that two sessions never both make a
   document of one kind from it^ a second one is refused. */
create or alter procedure sp_docsrel_inv_ins (auserid integer, awbillid integer, ainvid integer) as
declare invdocid integer^
declare docid integer^
declare wtype smallint^
begin
  execute procedure sp_doc_right_check(:auserid, :awbillid, 'insert')^
  select w.docid from waybilllist w where w.wbillid = :ainvid and w.wtype = 7
  with lock
  into :invdocid^
  if (row_count = 0) then
    exception e_doc_inv_missing using (ainvid)^
  select w.docid, w.wtype from waybilllist w where w.wbillid = :awbillid into :docid, :wtype^
  if (exists (select 1 from docsrel r join waybilllist m on m.docid = r.docid
              where r.rdocid = :invdocid and m.wtype = :wtype)) then
    exception e_doc_inv_made using (ainvid)^
  insert into docsrel (docid, rdocid) values (:docid, :invdocid)^
end;
