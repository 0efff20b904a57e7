-- right: login
-- A payment document; the database checks the payments journal's rights.
execute procedure sp_paydoc_ins(:session_userid, :paydocid, :withnds, :doctype, :notes, :reason, :ondate, :kaid,
                                :docnum, :ptypeid, :mpersonid, :cashid, :accid, :currid, :onvalue, :total, :checked,
                                :ctypeid)
