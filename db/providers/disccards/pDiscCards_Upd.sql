-- right: TfmDiscCards modify
-- Rewrites discount card :cardid; the database refuses a number another card carries.
update disccards
set num = :num, kaid = :kaid, grpid = :grpid, startsaldo = :startsaldo, notes = :notes,
    expiredate = :expiredate, disctype = :disctype, onvalue = :onvalue
where cardid = :cardid
