-- right: login
-- Adds to a document's sums, in the base currency and in its own (either may be negative).
execute procedure sp_waybill_updsum(:session_userid, :wbillid, :summpos, :summposcurr)
