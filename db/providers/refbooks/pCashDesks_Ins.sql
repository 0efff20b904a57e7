-- right: TfmCashDesks insert
insert into cashdesks (cashid, name, def)
values (:CashID, :name, :def)
