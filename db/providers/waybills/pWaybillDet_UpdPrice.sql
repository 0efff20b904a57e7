-- right: login
-- A position that took goods from an incoming batch follows the batch's corrected price.
execute procedure sp_waybilldet_updprice(:session_userid, :posid, :price, :nds)
