-- right: TfmWBReturnIn post
-- The positions of return :wbillid are no longer back in stock (unposting).
execute procedure sp_retreld_setnull(:session_userid, :wbillid)
