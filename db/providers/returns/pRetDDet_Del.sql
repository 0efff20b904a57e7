-- right: TfmWBReturnIn post
-- The arrival positions of return :wbillid go (unposting).
execute procedure sp_retddet_del(:session_userid, :wbillid)
