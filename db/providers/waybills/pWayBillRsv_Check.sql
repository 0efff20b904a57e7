-- right: login
-- The goods positions of document :wbillid that its reservations do not cover
-- in full; none when it can be posted. For a user with the view right on its
-- journal.
select r.posid, r.num, r.amount, r.reserved from sp_waybill_unreserved(:session_userid, :wbillid) r
