-- right: TfmMaterials modify
-- Drops every price rule set on goods group :grpid.
delete from matgroupprices where grpid = :grpid
