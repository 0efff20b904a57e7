-- right: login
-- Waybill :wbillid no longer belongs to contract :docid.
execute procedure sp_docsrel_contr_del(:session_userid, :docid, :wbillid)
