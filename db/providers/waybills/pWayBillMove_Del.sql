-- right: login
-- The warehouses of stored movement or write-off :wbillid go before its save
-- writes them again; the database checks the session user's modify right on
-- its journal and, for a movement, both its warehouses.
execute procedure sp_waybillmove_del(:session_userid, :wbillid)
