-- right: login
-- Deletes document :wbillid of kind :wtype with everything of it, for a user with
-- the delete right on the journal of that kind; refused while it is posted or
-- another document depends on it (sp_waybill_del).
execute procedure sp_waybill_del(:session_userid, :wbillid, :wtype)
