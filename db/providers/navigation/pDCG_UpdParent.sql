-- right: TfmDiscCards modify
-- Puts discount-card group :grpid under group :pid (its own id: at the top).
-- The database refuses a group under itself.
update disccardgrp set pid = :pid where grpid = :grpid
