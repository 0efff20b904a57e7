-- right: login
-- The arrival of a stored incoming position follows its corrected amount.
execute procedure sp_wmatturn_updpos(:session_userid, :posid, :amount)
