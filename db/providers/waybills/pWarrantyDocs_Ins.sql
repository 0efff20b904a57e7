-- right: login
-- The warranty card of a waybill, numbered :num.
execute procedure sp_warrantydocs_ins(:session_userid, :wdocid, :wbillid, :num)
