-- right: login
-- Every goods position of the document, with everything it caused and carries.
execute procedure sp_waybilldet_del(:session_userid, :wbillid)
