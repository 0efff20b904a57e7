-- right: login
-- How many returns from customers give back goods that outgoing waybill
-- :wbillid sold, for a user with the view right on its journal.
select count(*) as returned from sp_doc_returns(:session_userid, :wbillid) t where t.wtype <> -100
