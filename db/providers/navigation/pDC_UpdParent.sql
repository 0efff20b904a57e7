-- right: TfmDiscCards modify
-- Puts discount card :cardid into group :grpid; null takes it out of every group.
update disccards set grpid = :grpid where cardid = :cardid
