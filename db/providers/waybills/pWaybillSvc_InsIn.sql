-- right: login
-- A service position of an incoming waybill, its cost spread over the goods
-- prices when svctoprice is 1.
execute procedure sp_waybillsvc_insin(:session_userid, :posid, :wbillid, :svcid, :amount, :price, :norm,
                                      :discount, :nds, :currid, :num, :svctoprice, :personid)
