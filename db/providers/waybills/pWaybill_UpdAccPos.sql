-- right: login
-- The invoice that outgoing waybill :wbillid ships takes its shipping state
-- from what the posted waybills shipped of its lines; for a user with the
-- post right on the waybill's journal.
execute procedure sp_waybill_updaccpos(:session_userid, :wbillid)
