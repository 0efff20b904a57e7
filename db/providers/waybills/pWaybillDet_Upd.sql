-- right: login
-- The corrected price, amount and VAT rate of a stored incoming position.
execute procedure sp_waybilldet_upd(:session_userid, :posid, :price, :amount, :nds)
