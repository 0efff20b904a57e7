-- right: login
-- Waybill :wbillid was paid with payment :paydocid.
execute procedure sp_waybillpay_ins(:session_userid, :wbillid, :paydocid)
