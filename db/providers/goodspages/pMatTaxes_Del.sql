-- right: TfmMaterials modify
-- Goods keep no further taxes of their own: the card clears any that were stored.
delete from mattaxes where matid = :matid
