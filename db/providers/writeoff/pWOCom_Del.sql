-- right: login
-- The commission of write-off or inventory :wbillid goes before it is written
-- again; the database checks the session user's rights on its journal.
execute procedure sp_wocom_del(:session_userid, :wbillid)
