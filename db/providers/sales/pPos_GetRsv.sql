-- right: login
-- The amount that line :posid of an invoice or customer order holds reserved,
-- for a user with the view right on its journal.
select r.amount from sp_pos_rsv(:session_userid, :posid) r
