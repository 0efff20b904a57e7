-- right: login
-- Every service position of the document.
execute procedure sp_waybillsvc_del(:session_userid, :wbillid)
