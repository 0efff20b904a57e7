-- right: TfmMaterials modify
-- One component of bundle :bundleid: itemtype 0 names goods :itemid, 1 a
-- service; any other kind names neither and is refused by the table's check.
insert into matkits (bundleid, pos, matid, svcid, quantity)
values (:bundleid, :pos,
        iif(cast(:itemtype as integer) = 0, cast(:itemid as integer), null),
        iif(cast(:itemtype as integer) = 1, cast(:itemid as integer), null),
        :quantity)
