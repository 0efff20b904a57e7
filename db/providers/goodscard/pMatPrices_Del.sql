-- right: TfmMaterials modify
-- Drops every price rule set on goods :matid.
delete from matprices where matid = :matid
