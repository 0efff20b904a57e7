-- right: login
-- A stored goods line of sales document :wbillid written over under its own
-- id; the database checks the session user's modify right on the document's
-- journal and the line's warehouse.
execute procedure sp_waybilldet_updex2(:session_userid, :posid, :wbillid, :matid, :wid, :amount, :onvalue, :price,
                                       :discount, :nds, :currid, :ondate, :ptypeid, :num, :total)
