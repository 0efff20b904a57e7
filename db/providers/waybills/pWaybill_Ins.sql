-- right: login
-- A new waybill-type document of kind :wtype, without a rate, a sum in its
-- currency or a selling enterprise; the database checks the session user's
-- insert right on the journal of the kind (and the post right for a posted
-- one) and gives it its global document id.
execute procedure sp_waybill_ins(:session_userid, :wbillid, :num, :defnum, :ondate, :kaid, :wtype, :attnum,
                                 :attdate, :reason, :notes, :personid, :currid, null, :checked, :deleted,
                                 :summall, null, :nds, :received, :todate, null, :shipdocid)
