-- right: login
-- Service position :posid ships account or order service :accposid.
execute procedure sp_accoutsvcrel_ins(:session_userid, :posid, :accposid)
