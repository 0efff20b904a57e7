-- right: login
-- A new waybill-type document of kind :wtype; the database checks the session
-- user's rights on its journal and gives it its global document id.
execute procedure sp_waybill_ins(:session_userid, :wbillid, :num, :defnum, :ondate, :kaid, :wtype, :attnum,
                                 :attdate, :reason, :notes, :personid, :currid, :onvalue, :checked, :deleted,
                                 :summall, :summincurr, :nds, :received, :todate, :entid, :shipdocid)
