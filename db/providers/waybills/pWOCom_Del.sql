-- right: login
-- Removes the commission of document :wbillid, for a user with the modify right
-- on its journal (sp_wocom_del).
execute procedure sp_wocom_del(:session_userid, :wbillid)
