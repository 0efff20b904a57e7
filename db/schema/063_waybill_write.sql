/* What the save of a waybill-type document writes besides its goods positions
   and stock turns (062_stock_actions), with the session user's rights checked
   here: a header needs the insert right on the journal of its kind and, posted,
   the post right; changing a stored one the modify right and, when it is or
   becomes posted, the post right; its positions, links and warranty card the
   insert right (the modify right to delete them). A payment needs the rights
   of the payments journal. */

create exception e_paydoc_missing 'There is no payment document @1';
create exception e_not_an_order 'Document @1 is not an order';
create exception e_link_kind 'Document @1 cannot refer to document @2';
create exception e_link_made_already 'Document @1 refers to a document of kind @2 already';

set term ^ ;

/* The right aright on the journal of the document that position aposid belongs to. */
create procedure sp_pos_right_check (auserid integer, aposid integer, aright varchar(8)) as
declare wbillid integer;
begin
  select coalesce(d.wbillid, 0) from waybilldet d where d.posid = :aposid into :wbillid;
  if (wbillid is null) then
    select coalesce(s.wbillid, 0) from waybillsvc s where s.posid = :aposid into :wbillid;
  execute procedure sp_doc_right_check(:auserid, :wbillid, :aright);
end^

/* The header of a new document of kind wtype. */
create procedure sp_waybill_ins (auserid integer, wbillid integer, num varchar(20), defnum integer,
                                 ondate timestamp, kaid integer, wtype smallint, attnum varchar(15),
                                 attdate timestamp, reason varchar(255), notes varchar(255), personid integer,
                                 currid integer, onvalue numeric(18,8), checked smallint, deleted smallint,
                                 summall numeric(18,4), summincurr numeric(18,4), nds numeric(9,4),
                                 received varchar(64), todate timestamp, entid integer, shipdocid integer) as
begin
  execute procedure sp_right_check(:auserid, fn_doc_class(:wtype), 'insert');
  if (checked = 1) then
    execute procedure sp_right_check(:auserid, fn_doc_class(:wtype), 'post');
  insert into waybilllist (wbillid, num, defnum, ondate, kaid, wtype, attnum, attdate, reason, notes, personid,
                           currid, onvalue, checked, deleted, summall, summincurr, nds, received, todate, entid,
                           shipdocid)
  values (:wbillid, :num, :defnum, :ondate, :kaid, :wtype, :attnum, :attdate, :reason, :notes, :personid,
          :currid, :onvalue, coalesce(:checked, 0), coalesce(:deleted, 0), coalesce(:summall, 0), :summincurr,
          :nds, :received, :todate, :entid, :shipdocid);
end^

/* The kind of a stored document stays. A header that is not stored is refused,
   not taken as saved. */
create procedure sp_waybill_updex (auserid integer, wbillid integer, num varchar(20), defnum integer,
                                   ondate timestamp, kaid integer, attnum varchar(15), attdate timestamp,
                                   reason varchar(255), notes varchar(255), personid integer, currid integer,
                                   onvalue numeric(18,8), checked smallint, deleted smallint,
                                   summall numeric(18,4), summincurr numeric(18,4), nds numeric(9,4),
                                   received varchar(64), todate timestamp, entid integer, shipdocid integer) as
declare wasposted smallint;
begin
  execute procedure sp_doc_right_check(:auserid, :wbillid, 'modify');
  select w.checked from waybilllist w where w.wbillid = :wbillid into :wasposted;
  if (wasposted = 1 or checked = 1) then
    execute procedure sp_doc_right_check(:auserid, :wbillid, 'post');
  update waybilllist w
  set w.num = :num, w.defnum = :defnum, w.ondate = :ondate, w.kaid = :kaid, w.attnum = :attnum,
      w.attdate = :attdate, w.reason = :reason, w.notes = :notes, w.personid = :personid, w.currid = :currid,
      w.onvalue = :onvalue, w.checked = coalesce(:checked, 0), w.deleted = coalesce(:deleted, 0),
      w.summall = coalesce(:summall, 0), w.summincurr = :summincurr, w.nds = :nds, w.received = :received,
      w.todate = :todate, w.entid = :entid, w.shipdocid = :shipdocid
  where w.wbillid = :wbillid;
end^

/* Every goods position of the document goes, and with each what it caused and
   carries (turns, taxes, properties, serial numbers, warranty and account links). */
create procedure sp_waybilldet_del (auserid integer, wbillid integer) as
begin
  execute procedure sp_doc_right_check(:auserid, :wbillid, 'modify');
  delete from waybilldet d where d.wbillid = :wbillid;
end^

create procedure sp_waybillsvc_del (auserid integer, wbillid integer) as
begin
  execute procedure sp_doc_right_check(:auserid, :wbillid, 'modify');
  delete from waybillsvc s where s.wbillid = :wbillid;
end^

create procedure sp_waybillsvc_ins (auserid integer, posid integer, wbillid integer, svcid integer,
                                    amount numeric(18,4), price numeric(18,6), norm numeric(18,4),
                                    discount numeric(18,4), nds numeric(9,4), currid integer, num integer,
                                    personid integer) as
begin
  execute procedure sp_doc_right_check(:auserid, :wbillid, 'insert');
  insert into waybillsvc (posid, wbillid, svcid, amount, price, norm, discount, nds, currid, num, personid)
  values (:posid, :wbillid, :svcid, :amount, :price, :norm, :discount, :nds, :currid, :num, :personid);
end^

create procedure sp_waybilldetap_ins (auserid integer, posid integer, producer varchar(255), certnum varchar(128),
                                      gtd varchar(64), certdate timestamp, warrantyperiod integer,
                                      warrantyperiodtype smallint, cardid integer) as
begin
  execute procedure sp_pos_right_check(:auserid, :posid, 'insert');
  insert into waybilldetap (posid, producer, certnum, gtd, certdate, warrantyperiod, warrantyperiodtype, cardid)
  values (:posid, :producer, :certnum, :gtd, :certdate, :warrantyperiod, :warrantyperiodtype, :cardid);
end^

create procedure sp_waybilldettaxes_ins (auserid integer, posid integer, taxid integer, onvalue numeric(9,4)) as
begin
  execute procedure sp_pos_right_check(:auserid, :posid, 'insert');
  insert into waybilldettaxes (posid, taxid, onvalue) values (:posid, :taxid, :onvalue);
end^

create procedure sp_serials_ins (auserid integer, sid integer, posid integer, serialno varchar(1000)) as
begin
  execute procedure sp_pos_right_check(:auserid, :posid, 'insert');
  insert into serials (sid, posid, serialno) values (:sid, :posid, :serialno);
end^

/* The reservation of position asourceid on batch aposid changes by aamount, and a
   reservation that comes to nothing goes. */
create procedure sp_wmatturn_updrsv (auserid integer, aposid integer, asourceid integer, aamount numeric(18,4)) as
begin
  execute procedure sp_pos_right_check(:auserid, :asourceid, 'modify');
  update wmatturn t set t.amount = t.amount + :aamount
  where t.posid = :aposid and t.sourceid = :asourceid and t.turntype in (2, -16) and t.amount + :aamount > 0;
  if (row_count = 0) then
    delete from wmatturn t
    where t.posid = :aposid and t.sourceid = :asourceid and t.turntype in (2, -16) and t.amount + :aamount <= 0;
end^

/* Document awbillid refers to the waybill-type document arwbillid: an outgoing
   waybill to the invoice or customer order it ships, an incoming waybill to the
   supplier order it was made from; to at most one document of each kind. Other
   links (an inventory's, a contract's) have procedures of their own, which keep
   their own rules. */
create procedure sp_docsrel_wb_ins (auserid integer, awbillid integer, arwbillid integer) as
declare wtype smallint;
declare docid integer;
declare rwtype smallint;
declare rdocid integer;
begin
  execute procedure sp_doc_right_check(:auserid, :awbillid, 'insert');
  select w.wtype, w.docid from waybilllist w where w.wbillid = :awbillid into :wtype, :docid;
  select r.wtype, r.docid from waybilllist r where r.wbillid = :arwbillid into :rwtype, :rdocid;
  if (rdocid is null) then
    exception e_doc_missing using (arwbillid);
  if (not ((wtype = -1 and rwtype in (2, -16)) or (wtype = 1 and rwtype = 16))) then
    exception e_link_kind using (awbillid, arwbillid);
  if (exists (select 1 from docsrel l join docs d on d.docid = l.rdocid
              where l.docid = :docid and d.doctype = :rwtype)) then
    exception e_link_made_already using (awbillid, rwtype);
  insert into docsrel (docid, rdocid) values (:docid, :rdocid);
end^

/* Document awbillid is shipped under the contract whose document is acontrid. */
create procedure sp_docsrel_contr_ins (auserid integer, acontrid integer, awbillid integer) as
begin
  execute procedure sp_doc_right_check(:auserid, :awbillid, 'insert');
  if (not exists (select 1 from contracts c where c.docid = :acontrid)) then
    exception e_link_kind using (awbillid, acontrid);
  insert into docsrel (docid, rdocid)
  select w.docid, :acontrid from waybilllist w where w.wbillid = :awbillid;
end^

create procedure sp_docsrel_contr_del (auserid integer, acontrid integer, awbillid integer) as
begin
  execute procedure sp_doc_right_check(:auserid, :awbillid, 'modify');
  delete from docsrel l
  where l.rdocid = :acontrid and l.docid = (select w.docid from waybilllist w where w.wbillid = :awbillid);
end^

/* The links of the document's positions to the positions of the account or
   order it ships are dropped, to be written again with the positions. */
create procedure sp_accoutdet_fix (auserid integer, wbillid integer) as
begin
  execute procedure sp_doc_right_check(:auserid, :wbillid, 'modify');
  delete from accoutposrel r where r.posid in (select d.posid from waybilldet d where d.wbillid = :wbillid);
  delete from accoutsvcrel r where r.posid in (select s.posid from waybillsvc s where s.wbillid = :wbillid);
end^

create procedure sp_accoutposrel_ins (auserid integer, posid integer, accposid integer) as
begin
  execute procedure sp_pos_right_check(:auserid, :posid, 'insert');
  insert into accoutposrel (posid, accposid) values (:posid, :accposid);
end^

create procedure sp_accoutsvcrel_ins (auserid integer, posid integer, accposid integer) as
begin
  execute procedure sp_pos_right_check(:auserid, :posid, 'insert');
  insert into accoutsvcrel (posid, accposid) values (:posid, :accposid);
end^

create procedure sp_paydoc_ins (auserid integer, paydocid integer, withnds smallint, doctype smallint,
                                notes varchar(255), reason varchar(255), ondate timestamp, kaid integer,
                                docnum varchar(20), ptypeid integer, mpersonid integer, cashid integer,
                                accid integer, currid integer, onvalue numeric(18,8), total numeric(18,4),
                                checked smallint, ctypeid integer) as
begin
  execute procedure sp_right_check(:auserid, 'TfmPayDoc', 'insert');
  if (checked = 1) then
    execute procedure sp_right_check(:auserid, 'TfmPayDoc', 'post');
  insert into paydoc (paydocid, withnds, doctype, notes, reason, ondate, kaid, docnum, ptypeid, mpersonid, cashid,
                      accid, currid, onvalue, total, checked, ctypeid)
  values (:paydocid, coalesce(:withnds, 0), :doctype, :notes, :reason, :ondate, :kaid, :docnum, :ptypeid,
          :mpersonid, :cashid, :accid, :currid, :onvalue, :total, coalesce(:checked, 0), :ctypeid);
end^

/* A payment that is or becomes posted also needs the post right, and one that is
   not stored is refused. */
create procedure sp_paydoc_right_check (auserid integer, apaydocid integer, aright varchar(8), achecked smallint) as
declare wasposted smallint;
begin
  select p.checked from paydoc p where p.paydocid = :apaydocid into :wasposted;
  if (row_count = 0) then
    exception e_paydoc_missing using (apaydocid);
  execute procedure sp_right_check(:auserid, 'TfmPayDoc', :aright);
  if (wasposted = 1 or achecked = 1) then
    execute procedure sp_right_check(:auserid, 'TfmPayDoc', 'post');
end^

create procedure sp_waybillpaydoc_upd (auserid integer, paydocid integer, reason varchar(255), ondate timestamp,
                                       kaid integer, docnum varchar(20), ptypeid integer, mpersonid integer,
                                       cashid integer, accid integer, currid integer, onvalue numeric(18,8),
                                       total numeric(18,4), checked smallint) as
begin
  execute procedure sp_paydoc_right_check(:auserid, :paydocid, 'modify', :checked);
  update paydoc p
  set p.reason = :reason, p.ondate = :ondate, p.kaid = :kaid, p.docnum = :docnum, p.ptypeid = :ptypeid,
      p.mpersonid = :mpersonid, p.cashid = :cashid, p.accid = :accid, p.currid = :currid, p.onvalue = :onvalue,
      p.total = :total, p.checked = coalesce(:checked, 0)
  where p.paydocid = :paydocid;
end^

create procedure sp_paydoc_del (auserid integer, paydocid integer) as
begin
  execute procedure sp_paydoc_right_check(:auserid, :paydocid, 'delete', 0);
  delete from paydoc p where p.paydocid = :paydocid;
end^

create procedure sp_waybillpay_ins (auserid integer, wbillid integer, paydocid integer) as
begin
  execute procedure sp_doc_right_check(:auserid, :wbillid, 'insert');
  insert into waybillpay (wbillid, paydocid) values (:wbillid, :paydocid);
end^

create procedure sp_warrantydocs_ins (auserid integer, wdocid integer, wbillid integer, num varchar(20)) as
begin
  execute procedure sp_doc_right_check(:auserid, :wbillid, 'insert');
  insert into warrantydocs (wdocid, wbillid, num) values (:wdocid, :wbillid, :num);
end^

/* The warranty card lists every goods position of its document that carries a
   warranty period, each once however often the document is saved. */
create procedure sp_warrantydet_ins (auserid integer, wdocid integer, wbillid integer) as
begin
  execute procedure sp_doc_right_check(:auserid, :wbillid, 'insert');
  insert into warrantydet (wdocid, posid)
  select w.wdocid, d.posid
  from warrantydocs w
  join waybilldet d on d.wbillid = w.wbillid
  join waybilldetap ap on ap.posid = d.posid
  where w.wdocid = :wdocid and w.wbillid = :wbillid and ap.warrantyperiod > 0
    and not exists (select 1 from warrantydet t where t.wdocid = w.wdocid and t.posid = d.posid);
end^

/* The status of a customer or supplier order shipped by a waybill: 1 posted,
   2 not posted, 0 no longer shipped. It follows the waybills made from the
   order, so the right that changes them sets it as well as the right to
   change orders: on the journal of those waybills, the post right for 1, the
   insert, modify or post right for 2 (a save or an unposting), the delete
   right for 0 once no waybill ships the order. */
create procedure sp_order_updstatus (auserid integer, wbillid integer, checked smallint) as
declare otype smallint;
declare wclass varchar(64);
declare shipped boolean;
begin
  select w.wtype from waybilllist w where w.wbillid = :wbillid and w.wtype in (16, -16) into :otype;
  if (row_count = 0) then
    exception e_not_an_order using (wbillid);
  wclass = fn_doc_class(sign(otype));
  shipped = exists (select 1 from waybilllist o
                    join docsrel r on r.rdocid = o.docid
                    join waybilllist w on w.docid = r.docid
                    where o.wbillid = :wbillid and w.wtype = sign(:otype));
  if (not ((checked = 1 and shipped and fn_has_right(:auserid, :wclass, 'post'))
           or (checked = 2 and shipped
               and (fn_has_right(:auserid, :wclass, 'insert') or fn_has_right(:auserid, :wclass, 'modify')
                    or fn_has_right(:auserid, :wclass, 'post')))
           or (checked = 0 and not shipped and fn_has_right(:auserid, :wclass, 'delete')))) then
    execute procedure sp_doc_right_check(:auserid, :wbillid, 'modify');
  update waybilllist w set w.checked = :checked where w.wbillid = :wbillid;
end^

set term ; ^
