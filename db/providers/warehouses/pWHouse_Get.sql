-- right: login
-- One warehouse; def = 1 marks the default one.
select w.wid, w.name, w.addr, w.notes, w.def, w.deleted
from warehouse w
where w.wid = :wid
