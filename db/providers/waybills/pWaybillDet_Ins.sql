-- right: admin
-- A goods position of a document.
insert into waybilldet (posid, wbillid, matid, wid, amount, onvalue, price, discount, nds, currid, ondate, ptypeid,
                        num, total)
values (:posid, :wbillid, :matid, :wid, :amount, :onvalue, :price, :discount, :nds, :currid, :ondate, :ptypeid,
        :num, :total)
