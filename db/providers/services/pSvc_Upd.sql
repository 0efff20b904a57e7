-- right: TfmServices modify
-- Every field of a service or service group.
update services set name = :name, artikul = :artikul, isgrp = :isgrp, istransport = :istransport, notes = :notes,
  currid = :currid, isnormed = :isnormed, norm = :norm, mid = :mid, price = :price, pid = :pid
where svcid = :svcid
