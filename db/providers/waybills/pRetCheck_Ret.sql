-- right: login
-- The returns from customers that give back goods outgoing waybill :wbillid
-- sold, each followed by its positions that do (wtype -100), for a user with
-- the view right on its journal.
select t.docid, t.pwbid, t.wtype, t.num, t.ondate, t.checked, t.amount, t.posnum, t.name
from sp_doc_returns(:session_userid, :wbillid) t
