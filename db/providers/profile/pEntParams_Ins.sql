-- right: TfrmOptions modify
-- The enterprise requisites with the logo (null: none), the one row of their
-- table; pEntParams_Del removes the old row in the same transaction.
insert into entparams (name, fullname, addr, phone, inn, okpo, certnum, ndspayer, kpp, logo)
values (:name, :fullname, :addr, :phone, :inn, :okpo, :certnum, :ndspayer, :kpp, :logo)
