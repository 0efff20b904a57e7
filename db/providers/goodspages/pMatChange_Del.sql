-- right: TfmMaterials modify
-- Drops the analogues of goods :matid before the card writes its list again.
delete from matchange where matid = :matid
