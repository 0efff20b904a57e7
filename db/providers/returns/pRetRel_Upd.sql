-- right: TfmWBReturnIn post
-- Return position :posid is back in stock under arrival position :dposid.
execute procedure sp_retrel_upd(:session_userid, :posid, :dposid)
