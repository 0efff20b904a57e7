-- right: TfmWBReturnIn post
-- The arrival positions of posted return :wbillid arrive in stock on the
-- return's date; an arrival position without a rate is refused.
execute procedure sp_retwmt_ins(:session_userid, :wbillid)
