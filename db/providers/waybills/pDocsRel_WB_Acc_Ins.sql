-- right: login
-- Waybill :wbillid ships the account or order :accid.
execute procedure sp_docsrel_wb_ins(:session_userid, :wbillid, :accid)
