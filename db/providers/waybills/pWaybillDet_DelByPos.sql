-- right: login
-- Goods line :posid of document :wbillid, deleted with what it caused and carries.
execute procedure sp_waybilldet_delbypos(:session_userid, :posid, :wbillid)
