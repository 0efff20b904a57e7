-- right: login
-- Line :posid of an invoice or customer order, reserved whole, gives its
-- reservation back, for a user with the modify right on its journal.
execute procedure sp_pos_free_rsv(:session_userid, :posid)
