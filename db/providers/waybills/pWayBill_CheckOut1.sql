-- right: login
-- How many later documents took goods from the batches of document :wbillid,
-- for a user with the view right on its journal.
select count(*) as takers from sp_doc_goods_takers(:session_userid, :wbillid) t where t.wtype <> -100
