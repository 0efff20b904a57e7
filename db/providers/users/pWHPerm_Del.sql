-- right: TfmUsers modify
-- User :userid may no longer work with warehouse :wid.
execute procedure sp_whperm_revoke(:session_userid, :userid, :wid)
