-- right: login
-- The header of a stored movement, write-off, return or inventory: the
-- database checks the session user's modify right on its journal (and the post
-- right when it is or becomes posted); its kind stays.
execute procedure sp_waybill_updex(:session_userid, :wbillid, :num, :defnum, :ondate, :kaid, :attnum, :attdate,
                                   :reason, :notes, :personid, :currid, null, :checked, :deleted, :summall,
                                   null, :nds, :received, :todate, null)
