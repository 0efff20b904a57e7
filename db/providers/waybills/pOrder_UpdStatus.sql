-- right: login
-- The status of order :wbillid that a waybill ships.
execute procedure sp_order_updstatus(:session_userid, :wbillid, :checked)
