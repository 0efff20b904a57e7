-- right: TfmWhouse delete
-- Makes warehouse :wid the default one, and no other: the default moves there
-- when the default warehouse is deleted.
update warehouse set def = iif(wid = :wid, 1, 0)
where wid = :wid or def = 1
