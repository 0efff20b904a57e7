-- right: login
-- A supplier order's position copied as :posid into the order.
execute procedure sp_waybilldet_copypos(:session_userid, :posid, :oldposid)
