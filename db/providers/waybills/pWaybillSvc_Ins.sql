-- right: login
-- A service position of a document.
execute procedure sp_waybillsvc_ins(:session_userid, :posid, :wbillid, :svcid, :amount, :price, :norm, :discount,
                                    :nds, :currid, :num, :personid)
