-- right: TfmMeasures delete
-- Makes the unit of measure :mid the default one, and no other: the default moves there
-- when the default unit of measure is deleted.
update measures set def = iif(mid = :mid, 1, 0)
where mid = :mid or def = 1
