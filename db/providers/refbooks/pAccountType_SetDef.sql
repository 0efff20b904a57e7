-- right: TfmAccountType modify
-- No kind of account is the default one any more: the one saved next takes the flag.
update accounttype set def = 0 where def = 1
