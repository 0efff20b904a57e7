-- right: login
-- The goods positions of a posted incoming waybill arrive: each becomes a
-- batch of its warehouse for its amount, its own turns built anew; the
-- database checks the session user's post right on the document's journal.
execute procedure sp_wmatturn_arrive(:session_userid, :wbillid)
