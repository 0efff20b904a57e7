execute block as
begin
  if (not exists (select 1 from rdb$indices where rdb$index_name = 'IX_SERVICES_NAME_SVCID')) then
    execute statement 'create index ix_services_name_svcid on services (name, svcid)'^
end;
