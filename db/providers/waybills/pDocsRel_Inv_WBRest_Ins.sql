-- right: login
-- Write-off or opening balance :wbillid was made from posted inventory :invid;
-- refused when one of its kind was made from it already (sp_docsrel_inv_ins).
execute procedure sp_docsrel_inv_ins(:session_userid, :wbillid, :invid)
