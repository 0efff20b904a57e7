-- right: login
-- One position of inventory :wbillid: goods :matid at warehouse :wid, book
-- amount and price (:amount, :price), counted amount (:discount) and real
-- price (:nds), the user's mark :checked (sp_waybilldet_invins).
execute procedure sp_waybilldet_invins(:session_userid, :posid, :wbillid, :matid, :wid, :amount, :price,
                                       :discount, :nds, :currid, :ondate, :ptypeid, :num, :checked)
