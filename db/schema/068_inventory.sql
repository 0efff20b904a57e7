/* Inventories (wtype 7): the counted warehouse in waybillmove, the commission
   in wocommission, one position per goods item in waybilldet (amount the book
   amount, price the book price, discount the counted amount, nds the real
   price, checked the user's mark). A write-off of the shortages (-5) and an
   opening balance of the surpluses (5) are made from a posted inventory, each
   at most once, and linked to it in docsrel (docid the document made,
   rdocid the inventory). While such a document exists the inventory stays
   posted and its positions stay as they were counted. The movement and commission rows are written with the session
   user's rights on the journal of their document, as the headers are. */

create exception e_inv_docs_made 'Inventory @1 cannot be posted or unposted: a document was made from it';
create exception e_inv_not_posted 'Inventory @1 is not posted';
create exception e_inv_doc_made_already 'A document of kind @1 was made from inventory @2 already';
create exception e_inv_doc_kind 'Document @1 cannot be made from an inventory';
create exception e_inv_positions_made 'The positions of inventory @1 cannot change: a document was made from it';

set term ^ ;

create procedure sp_wocom_del (auserid integer, wbillid integer) as
begin
  execute procedure sp_doc_right_check(:auserid, :wbillid, 'modify');
  delete from wocommission c where c.wbillid = :wbillid;
end^

create procedure sp_wocom_ins (auserid integer, wbillid integer, kaid integer, num smallint) as
begin
  execute procedure sp_doc_right_check(:auserid, :wbillid, 'insert');
  insert into wocommission (wbillid, kaid, num) values (:wbillid, :kaid, :num);
end^

/* One inventory position, in the warehouse open to the user. The rights, the
   warehouse and the documents made from the inventory are checked for the
   first position a transaction writes into it: the inventory's row is locked
   then, so that nothing can be made from it before the transaction ends, and
   the inventory's further positions of that transaction are only written. */
create procedure sp_waybilldet_invins (auserid integer, posid integer, wbillid integer, matid integer, wid integer,
                                       amount numeric(18,4), price numeric(18,6), discount numeric(18,4),
                                       nds numeric(18,6), currid integer, ondate timestamp, ptypeid integer,
                                       num integer, checked smallint) as
declare passed varchar(64);
declare locked integer;
declare done integer;
begin
  passed = coalesce(auserid, -1) || '/' || coalesce(wbillid, 0) || '/' || coalesce(wid, 0);
  -- the console's user could have set the context itself: its positions are each checked
  if (current_user = 'VT_CONSOLE' or rdb$get_context('USER_TRANSACTION', 'INV_POS_PASSED') is distinct from passed) then
  begin
    execute procedure sp_doc_right_check(:auserid, :wbillid, 'insert');
    execute procedure sp_warehouse_check(:auserid, :wid);
    select w.wbillid from waybilllist w where w.wbillid = :wbillid with lock into :locked;
  end
  insert into waybilldet (posid, wbillid, matid, wid, amount, price, discount, nds, currid, ondate, ptypeid, num,
                          checked)
  values (:posid, :wbillid, :matid, :wid, coalesce(:amount, 0), :price, :discount, :nds, :currid, :ondate,
          :ptypeid, :num, coalesce(:checked, 0));
  -- set once the first position passed trg_waybilldet_inv_made as well
  done = rdb$set_context('USER_TRANSACTION', 'INV_POS_PASSED', passed);
  done = rdb$set_context('USER_TRANSACTION', 'INV_POS_UNMADE', wbillid);
end^

/* Document awbillid, a write-off (-5) or an opening balance (5), was made from
   inventory ainvid. The inventory's row is locked first, so that two sessions
   never make the same kind from it together: it must be posted, and nothing of
   that kind may have been made from it yet. */
create procedure sp_docsrel_inv_ins (auserid integer, awbillid integer, ainvid integer) as
declare invwtype smallint;
declare invchecked smallint;
declare invnum varchar(20);
declare invdocid integer;
declare wtype smallint;
declare docid integer;
begin
  execute procedure sp_doc_right_check(:auserid, :awbillid, 'insert');
  select w.wtype, w.checked, coalesce(w.num, w.wbillid), w.docid from waybilllist w where w.wbillid = :ainvid
  with lock
  into :invwtype, :invchecked, :invnum, :invdocid;
  if (row_count = 0 or invwtype <> 7) then
    exception e_doc_missing using (ainvid);
  if (invchecked <> 1) then
    exception e_inv_not_posted using (invnum);
  select w.wtype, w.docid from waybilllist w where w.wbillid = :awbillid into :wtype, :docid;
  if (wtype is null or wtype not in (5, -5)) then
    exception e_inv_doc_kind using (awbillid);
  if (exists (select 1 from docsrel r join docs d on d.docid = r.docid
              where r.rdocid = :invdocid and d.doctype = :wtype)) then
    exception e_inv_doc_made_already using (wtype, invnum);
  insert into docsrel (docid, rdocid) values (:docid, :invdocid);
end^

/* Whether a write-off or opening balance was made from inventory awbillid.
   Every position written asks: each table is read by its key, so that no plan
   made while the tables were small walks them once they are large. */
create function fn_inv_docs_made (awbillid integer) returns boolean as
declare invdocid integer;
begin
  select w.docid from waybilllist w where w.wbillid = :awbillid and w.wtype = 7 into :invdocid;
  if (invdocid is null) then
    return false;
  return exists (select 1 from docsrel r
                 where r.rdocid = :invdocid
                   and exists (select 1 from docs d where d.docid = r.docid and d.doctype in (5, -5)));
end^

/* An inventory that documents were made from is neither posted nor unposted,
   however the switch is asked for. */
create trigger trg_waybilllist_inv_made for waybilllist active before update position 1 as
begin
  if (old.wtype = 7 and new.checked is distinct from old.checked and fn_inv_docs_made(old.wbillid)) then
    exception e_inv_docs_made using (coalesce(old.num, old.wbillid));
end^

/* The positions of an inventory that documents were made from are neither
   added, changed nor removed: the documents took their figures from them. */
create trigger trg_waybilldet_inv_made for waybilldet active before insert or update or delete position 2 as
declare wbillid integer;
declare invnum varchar(20);
begin
  -- an inventory locked by sp_waybilldet_invins in this transaction was checked then, unless the
  -- console's user, who could have set the context itself, wrote it
  if (inserting and current_user <> 'VT_CONSOLE'
      and new.wbillid = cast(rdb$get_context('USER_TRANSACTION', 'INV_POS_UNMADE') as integer)) then
    exit;
  if (deleting) then
    wbillid = old.wbillid;
  else
    wbillid = new.wbillid;
  if (updating and new.wbillid = old.wbillid and new.matid = old.matid and new.wid is not distinct from old.wid
      and new.amount is not distinct from old.amount and new.price is not distinct from old.price
      and new.discount is not distinct from old.discount and new.nds is not distinct from old.nds) then
    exit;
  if (fn_inv_docs_made(wbillid)) then
  begin
    select coalesce(w.num, w.wbillid) from waybilllist w where w.wbillid = :wbillid into :invnum;
    exception e_inv_positions_made using (invnum);
  end
end^

/* A document linked in this transaction may have been made from the inventory
   whose positions sp_waybilldet_invins writes: its next position is checked
   again. */
create trigger trg_docsrel_inv_recheck for docsrel active after insert or update position 0 as
declare done integer;
begin
  done = rdb$set_context('USER_TRANSACTION', 'INV_POS_PASSED', null);
  done = rdb$set_context('USER_TRANSACTION', 'INV_POS_UNMADE', null);
end^

set term ; ^
