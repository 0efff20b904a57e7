-- right: TfmWBReturnIn modify
-- The links of every position of return :wbillid to what was sold, before
-- its positions are written again.
execute procedure sp_retrel_del(:session_userid, :wbillid)
