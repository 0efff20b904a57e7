-- right: admin
-- The sums of a document: in the base currency and in its own.
update waybilllist set summall = :summall, summincurr = :summincurr where wbillid = :wbillid
