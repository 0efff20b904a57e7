-- right: TfmMoneyMove insert
-- One row of a money movement (the rows of one movement share operid): a cash
-- desk (cashid) or an own account (accid) gives or takes the total; an
-- adjustment (doctype 6) carries its own sign.
insert into paydoc (paydocid, operid, doctype, ondate, docnum, kaid, ptypeid, ctypeid, currid, onvalue, total,
                    mpersonid, cashid, accid, checked, withnds, notes, reason)
values (:paydocid, :operid, :doctype, :ondate, :docnum, :kaid, :ptypeid, :ctypeid, :currid, :onvalue, :total,
        :mpersonid, :cashid, :accid, :checked, :withnds, :notes, :reason)
