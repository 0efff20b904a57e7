-- right: TfmMaterials insert
-- A new goods item or bundle (typeid 1).
insert into materials (matid, mid, name, notes, artikul, def, deleted, weight, msize, serials, nds, producer, barcode,
                       minreserv, demandcat, cid, num, wid, grpid, typeid, labeldescr, dateadded, datemodified,
                       cf1, cf2, cf3, cf4, cf5)
values (:matid, :mid, :name, :notes, :artikul, :def, :deleted, :weight, :msize, :serials, :nds, :producer, :barcode,
        :minreserv, :demandcat, :cid, :num, :wid, :grpid, :typeid, :labeldescr, :dateadded, :datemodified,
        :cf1, :cf2, :cf3, :cf4, :cf5)
