-- right: TfmAccOut view
-- The documents made from invoice :wbillid (wtype, num, ondate), in date
-- order: while there are any, the invoice stays shipped.
select m.wbillid, m.wtype, m.num, m.ondate from sp_accout_made_from(:session_userid, :wbillid) m
