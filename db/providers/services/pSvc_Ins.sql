-- right: TfmServices insert
-- A new service or service group; a top-level group names itself as parent.
insert into services (svcid, name, artikul, isgrp, istransport, notes, currid, isnormed, norm, mid, price, pid)
values (:svcid, :name, :artikul, :isgrp, :istransport, :notes, :currid, :isnormed, :norm, :mid, :price, :pid)
