-- right: login
-- Waybill :wbillid is shipped under contract :docid.
execute procedure sp_docsrel_contr_ins(:session_userid, :docid, :wbillid)
