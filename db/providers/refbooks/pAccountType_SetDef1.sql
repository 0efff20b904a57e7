-- right: TfmAccountType delete
-- Makes the kind of account :TypeID the default one, and no other: the default moves there
-- when the default kind of account is deleted.
update accounttype set def = iif(typeid = :TypeID, 1, 0)
where typeid = :TypeID or def = 1
