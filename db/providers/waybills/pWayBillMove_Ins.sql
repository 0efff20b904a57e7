-- right: login
-- The warehouses of a movement or write-off; the database checks the session
-- user's insert right on its journal and both warehouses.
execute procedure sp_waybillmove_ins(:session_userid, :wbillid, :sourcewid, :destwid, :personid)
