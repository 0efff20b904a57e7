-- right: login
-- Stores the header of waybill-type document :wbillid (no rate, sum in the
-- currency or enterprise), for a user with the modify right on its journal
-- and the post right when it is or becomes posted (sp_waybill_updex).
execute procedure sp_waybill_updex(:session_userid, :wbillid, :num, :defnum, :ondate, :kaid, :attnum, :attdate,
                                   :reason, :notes, :personid, :currid, null, :checked, :deleted, :summall, null,
                                   :nds, :received, :todate, null, :shipdocid)
