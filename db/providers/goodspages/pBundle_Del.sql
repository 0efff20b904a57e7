-- right: TfmMaterials modify
-- Drops the components of bundle :bundleid before the card writes them again.
delete from matkits where bundleid = :bundleid
