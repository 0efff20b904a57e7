-- right: TfmMaterials modify
-- Rewrites goods item :matid as the goods card holds it.
update materials
set mid = :mid, name = :name, notes = :notes, artikul = :artikul, def = :def, deleted = :deleted, weight = :weight,
    msize = :msize, serials = :serials, nds = :nds, producer = :producer, barcode = :barcode, minreserv = :minreserv,
    demandcat = :demandcat, cid = :cid, num = :num, wid = :wid, grpid = :grpid, typeid = :typeid,
    labeldescr = :labeldescr, dateadded = :dateadded, datemodified = :datemodified,
    cf1 = :cf1, cf2 = :cf2, cf3 = :cf3, cf4 = :cf4, cf5 = :cf5
where matid = :matid
