-- right: login
-- Gives the supplier orders that waybill :wbillid was made from the lines it
-- took back, before the waybill is deleted (sp_order_updrsv).
execute procedure sp_order_updrsv(:session_userid, :wbillid)
