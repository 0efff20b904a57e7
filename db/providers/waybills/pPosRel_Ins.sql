-- right: login
-- Position :cposid came from the order position whose copy is :posid.
execute procedure sp_posrel_ins(:session_userid, :posid, :cposid)
