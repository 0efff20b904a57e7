-- right: login
-- A stored service line of sales document :wbillid written over under its own id.
execute procedure sp_waybillsvc_updex2(:session_userid, :posid, :wbillid, :svcid, :amount, :price, :norm,
                                       :discount, :nds, :currid, :num, :personid)
