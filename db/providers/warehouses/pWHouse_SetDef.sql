-- right: TfmWhouse modify
-- No warehouse is the default one any more: the one saved next takes the flag.
update warehouse set def = 0 where def = 1
