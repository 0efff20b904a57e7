-- right: TfmAccOut post
-- Invoice :wbillid is not shipped any more, when no document was made from it
-- (sp_accout_uncheck checks the right, the state and the documents under the
-- invoice's lock).
execute procedure sp_accout_uncheck(:session_userid, :wbillid)
