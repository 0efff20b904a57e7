-- right: TfmUsers delete
-- The account's rights, warehouse permissions and profile go with it; the
-- administrator and the session's own account stay.
execute procedure sp_users_del(:session_userid, :userid)
