/* The journals read a kind's documents of a period in date order through an
   index, and what a document's payments paid through one function. */

execute block as
begin
  if (not exists (select 1 from rdb$indices where rdb$index_name = 'IX_WAYBILLLIST_WTYPE_ONDATE_ID')) then
    execute statement 'create index ix_waybilllist_wtype_ondate_id on waybilllist (wtype, ondate, wbillid)'^
  if (exists (select 1 from rdb$indices where rdb$index_name = 'IX_WAYBILLLIST_WTYPE_ONDATE')) then
    execute statement 'drop index ix_waybilllist_wtype_ondate'^
end;

create or alter function fn_doc_paid (awbillid integer) returns numeric(18,2) as
begin
  return (select coalesce(sum(cast(cast(pd.total as double precision) * pd.onvalue as numeric(18,2))), 0)
          from waybillpay wp join paydoc pd on pd.paydocid = wp.paydocid
          where wp.wbillid = :awbillid and pd.checked = 1 and pd.deleted = 0)^
end;
