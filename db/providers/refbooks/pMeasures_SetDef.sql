-- right: TfmMeasures modify
-- No unit of measure is the default one any more: the one saved next takes the flag.
update measures set def = 0 where def = 1
