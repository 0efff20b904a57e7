-- right: login
-- A goods position of a document; the database checks the session user's
-- insert right on the document's journal and the position's warehouse.
execute procedure sp_waybilldet_ins(:session_userid, :posid, :wbillid, :matid, :wid, :amount, :onvalue, :price,
                                    :discount, :nds, :currid, :ondate, :ptypeid, :num, :total)
