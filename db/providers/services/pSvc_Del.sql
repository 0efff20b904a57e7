-- right: TfmServices delete
-- Deletes a service, never a service group; the database refuses a service
-- that documents or bundles name.
delete from services where svcid = :svcid and coalesce(isgrp, 0) = 0
