/* Which documents the journals list to a user, and what they read of each
   document besides its own row. */

set term ^ ;

/* The documents of kind awtype dated from afromdate to atodate, posted
   (achecked 1), not posted (0) or both (-1), that are not deleted, as the
   journal of the kind lists them to user auserid (none for no kind): refused
   without the view right on that journal, and only the documents whose every
   warehouse is open to him. Every journal list reads its documents here, adding its own
   columns. They come in the order of ix_waybilllist_wtype_ondate_id, as the
   plan says (without index statistics Firebird takes the date index and sorts
   every row it read), and a list that joins them to other rows keeps it, so
   that the wide rows are never sorted. */
create procedure sp_doc_journal (auserid integer, awtype smallint, afromdate timestamp, atodate timestamp,
                                 achecked smallint)
returns (wbillid type of column waybilllist.wbillid, docid type of column waybilllist.docid,
         wtype type of column waybilllist.wtype, num type of column waybilllist.num,
         defnum type of column waybilllist.defnum, ondate type of column waybilllist.ondate,
         kaid type of column waybilllist.kaid, entid type of column waybilllist.entid,
         currid type of column waybilllist.currid, onvalue type of column waybilllist.onvalue,
         attnum type of column waybilllist.attnum, attdate type of column waybilllist.attdate,
         reason type of column waybilllist.reason, notes type of column waybilllist.notes,
         personid type of column waybilllist.personid, received type of column waybilllist.received,
         checked type of column waybilllist.checked, deleted type of column waybilllist.deleted,
         summall type of column waybilllist.summall, summincurr type of column waybilllist.summincurr,
         nds type of column waybilllist.nds, todate type of column waybilllist.todate,
         shipdocid type of column waybilllist.shipdocid) as
begin
  if (awtype is null) then
    exit;
  execute procedure sp_right_check(:auserid, fn_doc_class(:awtype), 'view');
  for select w.wbillid, w.docid, w.wtype, w.num, w.defnum, w.ondate, w.kaid, w.entid, w.currid, w.onvalue,
             w.attnum, w.attdate, w.reason, w.notes, w.personid, w.received, w.checked, w.deleted, w.summall,
             w.summincurr, w.nds, w.todate, w.shipdocid
      from waybilllist w
      where w.wtype = :awtype and w.ondate between :afromdate and :atodate and w.deleted = 0
        and (:achecked = -1 or w.checked = :achecked)
      plan (w order ix_waybilllist_wtype_ondate_id index (ix_waybilllist_wtype_ondate_id))
      order by w.wtype, w.ondate, w.wbillid
      into :wbillid, :docid, :wtype, :num, :defnum, :ondate, :kaid, :entid, :currid, :onvalue, :attnum, :attdate,
           :reason, :notes, :personid, :received, :checked, :deleted, :summall, :summincurr, :nds, :todate,
           :shipdocid do
    if (auserid = 0 or fn_doc_wh_open(:auserid, :wbillid) = 1) then
      suspend;
end^

/* Document awbillid (and its kind) when its positions may be shown to user
   auserid: refused without the view right on the journal of its kind; nothing
   when it is not stored or one of its warehouses is not open to him. */
create procedure sp_doc_visible (auserid integer, awbillid integer)
returns (wbillid type of column waybilllist.wbillid, wtype type of column waybilllist.wtype) as
begin
  select w.wbillid, w.wtype from waybilllist w where w.wbillid = :awbillid into :wbillid, :wtype;
  if (wbillid is null) then
    exit;
  execute procedure sp_right_check(:auserid, fn_doc_class(:wtype), 'view');
  if (fn_doc_wh_open(:auserid, :wbillid) = 1) then
    suspend;
end^

/* What the posted payments of document awbillid paid, in the base currency. */
create function fn_doc_paid (awbillid integer) returns numeric(18,2) as
begin
  return (select coalesce(sum(cast(cast(pd.total as double precision) * pd.onvalue as numeric(18,2))), 0)
          from waybillpay wp join paydoc pd on pd.paydocid = wp.paydocid
          where wp.wbillid = :awbillid and pd.checked = 1 and pd.deleted = 0);
end^

set term ; ^

/* What fn_doc_paid answers, kept for every document it is not 0 for, so that a
   journal of many documents reads it in place of adding up payments per row.
   Only the triggers below write it. */
create table waybillpaid (
  wbillid d_id not null,
  summpay numeric(18,2) not null,
  constraint pk_waybillpaid primary key (wbillid),
  constraint fk_waybillpaid_waybilllist foreign key (wbillid) references waybilllist (wbillid) on delete cascade
);

set term ^ ;

create procedure sp_waybill_paid_recalc (awbillid integer) as
declare summpay numeric(18,2);
begin
  summpay = fn_doc_paid(:awbillid);
  -- A link removed while its document is deleted leaves nothing to keep.
  if (summpay = 0 or not exists (select 1 from waybilllist where wbillid = :awbillid)) then
    delete from waybillpaid where wbillid = :awbillid;
  else
    update or insert into waybillpaid (wbillid, summpay) values (:awbillid, :summpay) matching (wbillid);
end^

create trigger trg_waybillpay_paid for waybillpay active after insert or update or delete position 10 as
begin
  if (inserting or updating) then
    execute procedure sp_waybill_paid_recalc(new.wbillid);
  if (deleting or (updating and old.wbillid <> new.wbillid)) then
    execute procedure sp_waybill_paid_recalc(old.wbillid);
end^

/* A deleted payment leaves through its links' own trigger. */
create trigger trg_paydoc_paid for paydoc active after update position 20 as
declare wbillid integer;
begin
  if (old.checked = new.checked and old.deleted = new.deleted and old.total = new.total
      and old.onvalue is not distinct from new.onvalue) then
    exit;
  for select wp.wbillid from waybillpay wp where wp.paydocid = new.paydocid into :wbillid do
    execute procedure sp_waybill_paid_recalc(:wbillid);
end^

set term ; ^
