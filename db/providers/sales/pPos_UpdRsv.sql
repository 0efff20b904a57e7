-- right: login
-- Line :posid of an invoice or customer order, reserved in part, gives back
-- what it holds, for a user with the modify right on its journal: a part
-- that no one ships is worth nothing to keep.
execute procedure sp_pos_free_rsv(:session_userid, :posid)
