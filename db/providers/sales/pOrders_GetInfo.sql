-- right: login
-- The lines of the orders of kind :wtype (16 supplier, -16 customer, 0 both)
-- dated from :fromdate to :todate, of partner :kaid and goods :matid (0: all),
-- only the orders not executed when :checked is 1; for a user with the view
-- right on the orders journal, of the warehouses open to him (sp_orders_info).
select i.posid, i.wbillid, i.wtype, i.checked, i.num, i.ondate, i.kaname, i.matname, i.artikul, i.amount,
       i.measure, i.price, i.shortname, i.onvalue, i.whname, i.wid
from sp_orders_info(:session_userid, :fromdate, :todate, :matid, :kaid, :wtype, :checked) i
