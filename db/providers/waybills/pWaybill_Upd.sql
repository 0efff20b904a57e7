-- right: login
-- The header of a stored waybill-type document without a currency rate of its
-- own (movement, write-off, returns, inventory); its kind stays.
execute procedure sp_waybill_updex(:session_userid, :wbillid, :num, :defnum, :ondate, :kaid, :attnum, :attdate,
                                   :reason, :notes, :personid, :currid, null, :checked, :deleted, :summall,
                                   null, :nds, :received, :todate, null)
