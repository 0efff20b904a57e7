-- right: TfmCashDesks modify
update cashdesks set name = :name, def = :def
where cashid = :CashID
