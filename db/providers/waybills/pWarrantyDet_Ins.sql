-- right: login
-- The warranty card lists the waybill's positions that carry a warranty period, each once.
execute procedure sp_warrantydet_ins(:session_userid, :wdocid, :wbillid)
