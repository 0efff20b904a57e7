/* Goods arrive at no negative price. */
create or alter exception e_turn_price 'Position @1 of document @2 brings goods in at a negative price @3';
/* A stock turn takes only from a batch at its own position's warehouse. */
create or alter exception e_turn_warehouse 'Position @1 at warehouse @2 cannot take from batch @3 at warehouse @4';
/* Links between documents keep to their kinds and to one of each kind. */
create or alter exception e_link_kind 'Document @1 cannot refer to document @2';
create or alter exception e_link_made_already 'Document @1 refers to a document of kind @2 already';
/* An unposted return from a customer holds its return positions alone. */
create or alter exception e_return_unposted_arrival 'Return @1 is not posted, yet its position @2 still brings goods back';
/* Which warehouses a document's goods lie in, read for every call that changes it. */
execute block as
begin
  if (not exists (select 1 from rdb$indices where rdb$index_name = 'IX_WAYBILLDET_DOC_WH')) then
    execute statement 'create index ix_waybilldet_doc_wh on waybilldet (wbillid, wid)'^
end;
/* The blocks of keys the application server gave the session of the attachment. */
execute block as
begin
  if (not exists (select 1 from rdb$relations where rdb$relation_name = 'KEYBLOCKS')) then
    execute statement 'create global temporary table keyblocks (
      counter varchar(63) not null,
      firstid integer not null,
      lastid integer not null,
      constraint pk_keyblocks primary key (counter, firstid)
    ) on commit preserve rows'^
end;

create or alter exception e_key_not_given 'Key @1 of @2 was not given to this session';
