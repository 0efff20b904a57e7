/* What the posted payments paid of each document, kept by the database for
   the journals. */

execute block as
begin
  if (not exists (select 1 from rdb$relations where rdb$relation_name = 'WAYBILLPAID')) then
    execute statement 'create table waybillpaid (
  wbillid d_id not null,
  summpay numeric(18,2) not null,
  constraint pk_waybillpaid primary key (wbillid),
  constraint fk_waybillpaid_waybilllist foreign key (wbillid) references waybilllist (wbillid) on delete cascade
)'^
end;

create or alter procedure sp_waybill_paid_recalc (awbillid integer) as
declare summpay numeric(18,2)^
begin
  summpay = fn_doc_paid(:awbillid)^
  -- A link removed while its document is deleted leaves nothing to keep.
  if (summpay = 0 or not exists (select 1 from waybilllist where wbillid = :awbillid)) then
    delete from waybillpaid where wbillid = :awbillid^
  else
    update or insert into waybillpaid (wbillid, summpay) values (:awbillid, :summpay) matching (wbillid)^
end;

create or alter trigger trg_waybillpay_paid for waybillpay active after insert or update or delete position 10 as
begin
  if (inserting or updating) then
    execute procedure sp_waybill_paid_recalc(new.wbillid)^
  if (deleting or (updating and old.wbillid <> new.wbillid)) then
    execute procedure sp_waybill_paid_recalc(old.wbillid)^
end;

create or alter trigger trg_paydoc_paid for paydoc active after update position 20 as
declare wbillid integer^
begin
  if (old.checked = new.checked and old.deleted = new.deleted and old.total = new.total
      and old.onvalue is not distinct from new.onvalue) then
    exit^
  for select wp.wbillid from waybillpay wp where wp.paydocid = new.paydocid into :wbillid do
    execute procedure sp_waybill_paid_recalc(:wbillid)^
end;
