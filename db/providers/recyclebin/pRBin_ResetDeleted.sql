-- right: login
-- Restores a deleted record and takes it out of the bin: only the user's own
-- deletions, or any for the administrator.
execute procedure sp_rbin_reset_deleted(:id, :tabid, :session_userid)
