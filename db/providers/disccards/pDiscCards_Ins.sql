-- right: TfmDiscCards insert
-- A new discount card; the database refuses a number another card carries.
insert into disccards (cardid, num, kaid, grpid, startsaldo, notes, expiredate, disctype, onvalue)
values (:cardid, :num, :kaid, :grpid, :startsaldo, :notes, :expiredate, :disctype, :onvalue)
