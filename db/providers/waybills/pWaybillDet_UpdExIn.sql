-- right: login
-- A stored position, of the waybill or of the supplier order it is made from,
-- written as the waybill's under its own id.
execute procedure sp_waybilldet_updexin(:session_userid, :posid, :wbillid, :matid, :wid, :amount, :onvalue,
                                        :price, :baseprice, :discount, :nds, :currid, :ondate, :ptypeid, :num,
                                        :total)
