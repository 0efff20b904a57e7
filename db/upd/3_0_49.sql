/* The invoice or order an outgoing waybill ships gets a column of its own. */
execute block as
begin
  if (not exists (select 1 from rdb$relation_fields
                 where rdb$relation_name = 'WAYBILLLIST' and rdb$field_name = 'SHIPDOCID')) then
    execute statement 'alter table waybilllist add shipdocid d_id'^
end;
