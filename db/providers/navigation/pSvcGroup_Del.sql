-- right: TfmServices delete
-- Deletes a service group, never a service; the database refuses a group that
-- holds anything.
delete from services where svcid = :svcid and isgrp = 1
