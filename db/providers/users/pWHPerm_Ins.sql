-- right: TfmUsers modify
-- User :userid may work with warehouse :wid; only one who may grants it.
execute procedure sp_whperm_grant(:session_userid, :userid, :wid)
