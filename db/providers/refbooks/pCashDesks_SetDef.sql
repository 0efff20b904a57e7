-- right: TfmCashDesks modify
-- No cash desk is the default one any more: the one saved next takes the flag.
update cashdesks set def = 0 where def = 1
