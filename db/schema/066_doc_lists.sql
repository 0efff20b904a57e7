/* What the document journals read of each document besides its own row. */

set term ^ ;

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
