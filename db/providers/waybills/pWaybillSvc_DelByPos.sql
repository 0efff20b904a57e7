-- right: login
-- Service line :posid of document :wbillid, deleted.
execute procedure sp_waybillsvc_delbypos(:session_userid, :posid, :wbillid)
