-- right: TfmDiscCards insert
-- The figures card :cardid is issued with, on top of the documents made with it.
insert into dcstat (cardid, poscount, total) values (:cardid, :poscount, :total)
