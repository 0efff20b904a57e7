-- right: login
-- One further tax of a goods position, at rate :onvalue per cent.
execute procedure sp_waybilldettaxes_ins(:session_userid, :posid, :taxid, :onvalue)
