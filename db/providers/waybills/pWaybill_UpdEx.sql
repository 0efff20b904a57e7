-- right: login
-- The header of a stored waybill-type document; its kind stays.
execute procedure sp_waybill_updex(:session_userid, :wbillid, :num, :defnum, :ondate, :kaid, :attnum, :attdate,
                                   :reason, :notes, :personid, :currid, :onvalue, :checked, :deleted, :summall,
                                   :summincurr, :nds, :received, :todate, :entid, :shipdocid)
