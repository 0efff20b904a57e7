-- right: login
-- A stored goods position of an incoming waybill or opening balance, as its
-- correction loads it: its document's date, partner and currency with it.
select p.currid, p.onvalue, p.matid, p.wid, p.nds, p.amount, p.producer, p.gtd, p.certnum, p.certdate, p.ondate,
       p.wbillid, p.kaid, p.serialno, p.price, p.shortname
from sp_waybilldet_getpos(:session_userid, :posid) p
