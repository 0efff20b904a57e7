-- right: login
-- A new waybill-type document of kind :wtype; the database checks the session
-- user's insert right on the journal of the kind (and the post right for a
-- posted one) and gives it its global document id.
execute procedure sp_waybill_ins(:session_userid, :wbillid, :num, :defnum, :ondate, :checked, :wtype, :deleted,
                                 :summall, :notes, :received, :kaid, :currid, :personid, :attnum, :reason,
                                 :attdate, :todate, :nds)
