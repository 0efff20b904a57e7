-- right: TfmCashDesks delete
-- Makes the cash desk :CashID the default one, and no other: the default moves there
-- when the default cash desk is deleted.
update cashdesks set def = iif(cashid = :CashID, 1, 0)
where cashid = :CashID or def = 1
