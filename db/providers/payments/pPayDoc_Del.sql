-- right: login
-- A payment document.
execute procedure sp_paydoc_del(:session_userid, :paydocid)
