-- right: TfmMaterials modify
-- Drops every further tax of goods group :grpid before its checked ones are written again.
delete from matgrouptaxes where grpid = :grpid
