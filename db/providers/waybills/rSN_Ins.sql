-- right: login
-- The serial numbers of a goods position, in one text.
execute procedure sp_serials_ins(:session_userid, :sid, :posid, :serialno)
