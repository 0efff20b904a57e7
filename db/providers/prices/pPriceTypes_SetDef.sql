-- right: TfmPriceTypes modify
-- No price type is the default one any more: the one saved next takes the flag.
update pricetypes set def = 0 where def = 1
