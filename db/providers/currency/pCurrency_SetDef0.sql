-- right: TfmCurrency modify
-- No currency is the base any more: the one saved next takes the flag.
update currency set def = 0 where def = 1
