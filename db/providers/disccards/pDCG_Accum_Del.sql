-- right: TfmDiscCards modify
-- Removes the thresholds of card group :grpid before they are written again.
delete from dcgaccum a where a.grpid = :grpid
