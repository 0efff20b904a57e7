-- right: TfmDiscCards delete
-- Deletes discount card :cardid with its thresholds and figures; the database
-- refuses a card that documents name.
delete from disccards where cardid = :cardid
