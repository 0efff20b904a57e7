-- right: TfmDiscCards delete
-- The database refuses a group that holds groups or cards.
delete from disccardgrp where grpid = :grpid
