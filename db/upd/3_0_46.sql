/* The baseline: takes a database of any earlier version (3.0.0 to 3.0.45) to
   the tables, columns, indexes, constraints, sequences and exceptions of
   3.0.46. Every statement looks into the system tables first, or changes only
   what differs, so that the step can run again after a failure. Every build
   before the upgrade steps wrote 3.0.0 into its databases, whatever their
   schema. One of the builds before stock was kept per batch (no table
   wmatbatch) is too far from this schema: it is refused here, and this file's
   transaction takes back the exception with everything else. */
create or alter exception e_upgrade_too_old
  'This database was made before stock was kept per batch and cannot be upgraded: make the database again';

execute block as
begin
  if (not exists (select 1 from rdb$relations where rdb$relation_name = 'WMATBATCH')) then
    exception e_upgrade_too_old^
end;

/* The exceptions that the code raises, with their messages. */
create or alter exception e_users_password_empty 'A password cannot be empty';
create or alter exception e_users_password_not_yours 'Only the administrator sets the password of another user';
create or alter exception e_users_admin_only 'Only the administrator changes the administrator''s account';
create or alter exception e_users_beyond_own 'Nobody grants what they do not hold themselves: @1';
create or alter exception e_users_undeletable 'The administrator and one''s own account cannot be deleted';
create or alter exception e_users_missing 'No such user: @1';
create or alter exception e_rbin_refused 'The recycle bin row @1 is not yours to restore or delete';
create or alter exception e_rbin_table 'The function of the recycle bin row @1 names no table with a deletion mark';
create or alter exception e_materials_in_pricelist 'Goods item @1 is shown in price list @2';
create or alter exception e_right_refused 'No @1 right on @2';
create or alter exception e_warehouse_refused 'Warehouse @1 is not open to this user';
create or alter exception e_doc_missing 'There is no document @1';
create or alter exception e_batch_moved 'Batch @1 became goods @2 at warehouse @3 while this transaction took from it';
create or alter exception e_wmat_kept 'Only the stock commit writes the kept figures of the batches, the kept stock of the warehouses and what a transaction changed';
create or alter exception e_users_own_password 'One''s own password is changed giving the current one';
create or alter exception e_paydoc_missing 'There is no payment document @1';
create or alter exception e_not_an_order 'Document @1 is not an order';
create or alter exception e_doc_posted_del 'Document @1 is posted: unpost it before deleting it';
create or alter exception e_doc_dependents 'Document @1 cannot be deleted: @2 other document(s) depend on it';
create or alter exception e_doc_not_incoming 'Document @1 does not bring goods into stock';
create or alter exception e_pos_missing 'There is no goods position @1';
create or alter exception e_not_doc_owner 'Document @1 is not yours to change';
create or alter exception e_pos_not_incoming 'Position @1 is not a goods position of an incoming waybill or opening balance';
create or alter exception e_pos_not_repriced 'Position @1 takes no goods from an incoming batch whose price it could follow';
create or alter exception e_doc_sum_kind 'The sum of document @1 (kind @2) does not follow the batches it took goods from';
create or alter exception e_pos_amount_taken 'Position @1: @2 of its goods were taken already, so it cannot keep only @3';
create or alter exception e_doc_posted_already 'Document @1 is posted already';
create or alter exception e_doc_unposted_already 'Document @1 is not posted';
create or alter exception e_doc_goods_taken 'Document @1 cannot be unposted: @2 later document(s) took its goods';
create or alter exception e_doc_returned 'Document @1 cannot be unposted: @2 return(s) from the customer refer to it';
create or alter exception e_doc_not_arrived 'Document @1 takes goods that have not arrived yet';
create or alter exception e_dcg_missing 'There is no discount card group @1';
create or alter exception e_contract_status 'Contract @1 cannot change from status @2 to @3';
create or alter exception e_inv_docs_made 'Inventory @1 cannot be posted or unposted: a document was made from it';
create or alter exception e_inv_not_posted 'Inventory @1 is not posted';
create or alter exception e_inv_doc_made_already 'A document of kind @1 was made from inventory @2 already';
create or alter exception e_inv_doc_kind 'Document @1 cannot be made from an inventory';
create or alter exception e_not_return 'Document @1 is not a return from a customer';
create or alter exception e_return_no_rate 'Arrival position @1 of return @2 has no currency rate';
create or alter exception e_return_before_sale 'Return @1 is dated @2, before the sale @3 of @4 that it gives back';
create or alter exception e_batch_other_supplier 'Batch @1 did not come from the supplier of return @2';
create or alter exception e_inv_positions_made 'The positions of inventory @1 cannot change: a document was made from it';

/* The operation log takes the codes of the administration tools as well. */
execute block as
begin
  if (not exists (select 1 from rdb$check_constraints c
                  join rdb$triggers t on t.rdb$trigger_name = c.rdb$trigger_name
                  where c.rdb$constraint_name = 'CK_OPERLOG_OPCODE' and t.rdb$trigger_source containing '''C''')) then
  begin
    execute statement 'alter table operlog drop constraint ck_operlog_opcode'^
    execute statement 'alter table operlog add constraint ck_operlog_opcode check (opcode in (''I'', ''U'', ''D'', ''S'', ''C''))'^
  end
end;

/* The indexes, columns and tables of the versions since, each made where the
   database lacks it, in the order they came. */
execute block as
begin
  if (not exists (select 1 from rdb$indices where rdb$index_name = 'IX_PLROWS_MATID')) then
    execute statement 'create index ix_plrows_matid on plrows (matid)'^
end;

execute block as
begin
  if (not exists (select 1 from rdb$indices where rdb$index_name = 'IX_WMATTURN_DATE')) then
    execute statement 'create index ix_wmatturn_date on wmatturn (ondate)'^
end;

execute block as
begin
  if (not exists (select 1 from rdb$indices where rdb$index_name = 'IX_WMATBATCH_MATID')) then
    execute statement 'create index ix_wmatbatch_matid on wmatbatch (matid)'^
end;

execute block as
begin
  if (not exists (select 1 from rdb$relation_fields
                 where rdb$relation_name = 'WMATBATCH' and rdb$field_name = 'PRICE')) then
    execute statement 'alter table wmatbatch add price d_price'^
end;

execute block as
begin
  if (not exists (select 1 from rdb$relation_fields
                 where rdb$relation_name = 'WMATBATCH' and rdb$field_name = 'ONVALUE')) then
    execute statement 'alter table wmatbatch add onvalue d_rate'^
end;

execute block as
begin
  if (not exists (select 1 from rdb$relations where rdb$relation_name = 'WMAT_REPRICED')) then
    execute statement 'create global temporary table wmat_repriced (
      posid d_id not null,
      constraint pk_wmat_repriced primary key (posid)
    ) on commit delete rows'^
end;

execute block as
begin
  if (not exists (select 1 from rdb$relations where rdb$relation_name = 'WMAT_VIEW_GRPPRICES')) then
    execute statement 'create global temporary table wmat_view_grpprices (
      grpid d_id not null,
      prices varchar(500),
      constraint pk_wmat_view_grpprices primary key (grpid)
    ) on commit delete rows'^
end;

execute block as
begin
  if (not exists (select 1 from rdb$relation_fields
                 where rdb$relation_name = 'WMAT_TOUCHED' and rdb$field_name = 'PLACED')) then
    execute statement 'alter table wmat_touched add placed smallint default 0 not null'^
end;

execute block as
begin
  if (not exists (select 1 from rdb$relations where rdb$relation_name = 'DOCNUMGIVEN')) then
    execute statement 'create table docnumgiven (
      seqname varchar(31) not null,
      num bigint not null,
      attachid bigint not null,
      constraint pk_docnumgiven primary key (seqname)
    )'^
end;

execute block as
begin
  if (not exists (select 1 from rdb$relations where rdb$relation_name = 'PAYTYPENAMES')) then
    execute statement 'create table paytypenames (
      ptypeid d_id not null,
      langid d_id not null,
      name varchar(48) not null,
      constraint pk_paytypenames primary key (ptypeid, langid),
      constraint fk_paytypenames_paytype foreign key (ptypeid) references paytype (ptypeid) on delete cascade,
      constraint fk_paytypenames_languages foreign key (langid) references languages (langid) on delete cascade
    )'^
end;

execute block as
begin
  if (not exists (select 1 from rdb$indices where rdb$index_name = 'IX_KAGENT_NAME_KAID')) then
    execute statement 'create index ix_kagent_name_kaid on kagent (name, kaid)'^
end;

execute block as
begin
  if (not exists (select 1 from rdb$indices where rdb$index_name = 'IX_WAYBILLLIST_WTYPE_ONDATE_ID')) then
    execute statement 'create index ix_waybilllist_wtype_ondate_id on waybilllist (wtype, ondate, wbillid)'^
  if (exists (select 1 from rdb$indices where rdb$index_name = 'IX_WAYBILLLIST_WTYPE_ONDATE')) then
    execute statement 'drop index ix_waybilllist_wtype_ondate'^
end;

/* Card numbers are unique: where cards share a number, every card but the
   first gets its id after the number, so that the rule can be set. */
update disccards c set c.num = left(c.num, 63 - char_length(c.cardid)) || '-' || c.cardid
where exists (select 1 from disccards o where o.num = c.num and o.cardid < c.cardid);

execute block as
begin
  if (exists (select 1 from rdb$indices where rdb$index_name = 'IX_DISCCARDS_NUM')) then
    execute statement 'drop index ix_disccards_num'^
  if (not exists (select 1 from rdb$relation_constraints where rdb$constraint_name = 'UQ_DISCCARDS_NUM')) then
    execute statement 'alter table disccards add constraint uq_disccards_num unique (num)'^
end;

/* Contract lines take their ids from a sequence of their own, moved past the
   lines already stored once the code is in place (3_0_46_after.sql). */
execute block as
begin
  if (not exists (select 1 from rdb$generators g where g.rdb$generator_name = 'GEN_CONTRDET')) then
    execute statement 'create sequence gen_contrdet'^
end;

execute block as
begin
  if (not exists (select 1 from rdb$indices where rdb$index_name = 'IX_SERVICES_NAME_SVCID')) then
    execute statement 'create index ix_services_name_svcid on services (name, svcid)'^
end;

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

execute block as
begin
  if (not exists (select 1 from rdb$indices where rdb$index_name = 'IX_WMATTURN_WH_MAT_DATE')) then
    execute statement 'create index ix_wmatturn_wh_mat_date on wmatturn (wid, matid, ondate)'^
end;

execute block as
begin
  if (not exists (select 1 from rdb$indices where rdb$index_name = 'IX_MATERIALS_MATID_DESC')) then
    execute statement 'create descending index ix_materials_matid_desc on materials (matid)'^
end;

execute block as
begin
  if (not exists (select 1 from rdb$indices where rdb$index_name = 'IX_WMATBATCH_OPENWID_MATID')) then
    execute statement 'create index ix_wmatbatch_openwid_matid on wmatbatch (openwid, matid)'^
end;

execute block as
begin
  if (not exists (select 1 from rdb$relations where rdb$relation_name = 'WMAT_VIEW_TYPERULES')) then
    execute statement 'create global temporary table wmat_view_typerules (
      grpid d_id not null,
      ptypeid d_id not null,
      rule varchar(300),
      dis smallint,
      constraint pk_wmat_view_typerules primary key (grpid, ptypeid)
    ) on commit delete rows'^
end;

execute block as
begin
  if (not exists (select 1 from rdb$relations where rdb$relation_name = 'WMATSTOCK')) then
    execute statement 'create table wmatstock (
      wid d_id not null,
      matid d_id not null,
      remain numeric(18,4) not null,
      rsv numeric(18,4) not null,
      ordered numeric(18,4) not null,
      orsv numeric(18,4) not null,
      onhandvalue double precision,
      constraint pk_wmatstock primary key (wid, matid)
    )'^
end;

execute block as
begin
  if (not exists (select 1 from rdb$relations where rdb$relation_name = 'WMAT_STOCKPLACES')) then
    execute statement 'create global temporary table wmat_stockplaces (
      wid d_id not null,
      matid d_id not null,
      constraint pk_wmat_stockplaces primary key (wid, matid)
    ) on commit delete rows'^
end;

execute block as
begin
  if (not exists (select 1 from rdb$relations where rdb$relation_name = 'WMAT_GRPRULES')) then
    execute statement 'create table wmat_grprules (
      grpid d_id not null,
      prices varchar(500),
      constraint pk_wmat_grprules primary key (grpid)
    )'^
end;

execute block as
begin
  if (not exists (select 1 from rdb$relations where rdb$relation_name = 'WMAT_MATRULES')) then
    execute statement 'create table wmat_matrules (
      matid d_id not null,
      prices varchar(500),
      constraint pk_wmat_matrules primary key (matid)
    )'^
end;

execute block as
begin
  if (not exists (select 1 from rdb$relations where rdb$relation_name = 'WMAT_RULES_REDO')) then
    execute statement 'create global temporary table wmat_rules_redo (
      kind smallint not null,
      id integer not null,
      constraint pk_wmat_rules_redo primary key (kind, id)
    ) on commit delete rows'^
end;
