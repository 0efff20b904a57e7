-- right: TfmBank modify
-- No bank is the default one any more: the one saved next takes the flag.
update banks set def = 0 where def = 1
