-- right: login
-- The later documents that took goods from the batches of document :wbillid,
-- each followed by its positions that took them (wtype -100), for a user with
-- the view right on its journal.
select t.docid, t.pwbid, t.wtype, t.num, t.ondate, t.checked, t.amount, t.posnum, t.name
from sp_doc_goods_takers(:session_userid, :wbillid) t
