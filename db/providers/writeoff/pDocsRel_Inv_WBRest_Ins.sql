-- right: login
-- Write-off or opening balance :wbillid was made from inventory :invid; the
-- database refuses a second document of the same kind from one inventory and
-- checks the session user's rights on the document's journal.
execute procedure sp_docsrel_inv_ins(:session_userid, :wbillid, :invid)
