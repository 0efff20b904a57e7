-- right: TfmEqType modify
-- No kind of equipment is the default one any more: the one saved next takes the flag.
update equiptype set def = 0 where def = 1
