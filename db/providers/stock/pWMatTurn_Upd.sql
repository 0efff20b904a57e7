-- right: login
-- An incoming waybill made from a supplier order: its positions arrive
-- (:turntype 1) or are expected again (3); the database checks the session
-- user's rights on the document's journal.
execute procedure sp_wmatturn_upd(:session_userid, :wbillid, :turntype)
