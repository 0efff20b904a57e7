-- right: login
-- The payment a waybill was paid with at once, as the waybill's dialog shows it.
execute procedure sp_waybillpaydoc_upd(:session_userid, :paydocid, :reason, :ondate, :kaid, :docnum, :ptypeid,
                                       :mpersonid, :cashid, :accid, :currid, :onvalue, :total, :checked)
