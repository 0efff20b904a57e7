-- right: login
-- The positions of other documents that took goods from the batch of a stored
-- incoming position, those of one document together.
select r.posid, r.wbillid, r.wtype, r.amount, r.price, r.onvalue, r.nds
from sp_waybill_getreldocs(:session_userid, :posid) r
