-- right: login
-- Drops the links of the document's positions to the account or order positions.
execute procedure sp_accoutdet_fix(:session_userid, :wbillid)
