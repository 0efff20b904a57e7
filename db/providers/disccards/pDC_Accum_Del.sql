-- right: TfmDiscCards modify
-- Removes the thresholds of card :cardid before they are written again.
delete from dcaccum a where a.cardid = :cardid
