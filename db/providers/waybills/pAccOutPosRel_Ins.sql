-- right: login
-- Goods position :posid ships account or order position :accposid.
execute procedure sp_accoutposrel_ins(:session_userid, :posid, :accposid)
