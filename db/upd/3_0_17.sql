/* The partner list reads the partners in name order through an index. */

execute block as
begin
  if (not exists (select 1 from rdb$indices where rdb$index_name = 'IX_KAGENT_NAME_KAID')) then
    execute statement 'create index ix_kagent_name_kaid on kagent (name, kaid)'^
end;
