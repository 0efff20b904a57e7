-- right: login
-- The stored header of a movement, write-off, return to supplier, inventory or
-- return from a customer of kind :wtype; the database checks the session
-- user's modify right on its journal (and the post right while it is or
-- becomes posted), and refuses a header that is not stored as that kind.
execute procedure sp_waybill_upd(:session_userid, :wbillid, :num, :defnum, :ondate, :checked, :wtype, :deleted,
                                 :summall, :notes, :received, :kaid, :currid, :personid, :attnum, :reason,
                                 :attdate, :todate, :nds)
