-- right: login
-- The warehouse row of a movement, write-off or inventory goes before it is
-- written again; the database checks the session user's rights on its journal.
execute procedure sp_waybillmove_del(:session_userid, :wbillid)
