/* The greatest goods id read through an index of its own, as the least is
   through the primary key: a long list is read in ranges of ids. */

execute block as
begin
  if (not exists (select 1 from rdb$indices where rdb$index_name = 'IX_MATERIALS_MATID_DESC')) then
    execute statement 'create descending index ix_materials_matid_desc on materials (matid)'^
end;
