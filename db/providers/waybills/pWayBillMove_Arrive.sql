-- right: login
-- The goods of posted movement :wbillid arrive at its destination: each of its
-- goods positions becomes a batch there; the database checks the session
-- user's post right on the journal of movements and both warehouses.
execute procedure sp_waybillmove_arrive(:session_userid, :wbillid)
