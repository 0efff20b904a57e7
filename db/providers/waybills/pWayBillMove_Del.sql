-- right: login
-- Removes the warehouses row of document :wbillid, for a user with the modify
-- right on its journal (sp_waybillmove_del).
execute procedure sp_waybillmove_del(:session_userid, :wbillid)
