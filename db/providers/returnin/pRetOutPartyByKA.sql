-- right: TfmWBReturnIn view
-- macro m: condition
-- Everything shipped to partner :kaid from :fromdate to :todate that may still
-- come back: one row per posted outgoing waybill position and batch it was
-- issued from (sourceid the position, posid the batch), with the amount issued
-- from that batch less what the stored returns other than :wbillid (the return
-- being edited; none when null or 0) name of it, the outgoing document and the
-- document that brought the batch in (sp_ret_out_party). m narrows the rows
-- by goods (mats.matid). The batch's price is withheld from users without the
-- right to see prices. The rows come in no order: the client sorts them.
select mats.*
from sp_ret_out_party(:session_userid, :kaid, :fromdate, :todate, :wbillid) mats
where mats.matid is not null %m
