-- right: login
-- A goods position of an incoming waybill with its price before the spread
-- services; the database checks the insert right and the warehouse.
execute procedure sp_waybilldet_insin(:session_userid, :posid, :wbillid, :matid, :wid, :amount, :onvalue, :price,
                                      :baseprice, :discount, :nds, :currid, :ondate, :ptypeid, :num, :total)
