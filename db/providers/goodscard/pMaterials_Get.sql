-- right: login
-- One goods item as the goods card shows it; no row for an unknown item.
select m.matid, m.name, m.artikul, m.mid, m.grpid, m.wid, m.num, m.demandcat, m.typeid, m.cid, m.producer,
       m.weight, m.msize, m.barcode, m.minreserv, m.serials, m.notes, m.labeldescr, m.nds, m.dateadded, m.datemodified
from materials m
where m.matid = :matid
