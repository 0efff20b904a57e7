-- right: TfmWaybillOut modify
-- The goods waybill form's values of outgoing waybill :wbillid; nothing is
-- written for a document of another kind.
insert into wbtorg12 (wbillid, docnum, okud, docdate, okdp, appx, appx2, netto, brutto, att, placecount, shipkaid,
                      shipentid, shipid, dirid, buhid, shipkaaddrid, shipkaaccid, kaaddrid, kaaccid)
select w.wbillid, cast(:docnum as varchar(20)), cast(:okud as varchar(10)), cast(:docdate as timestamp),
       cast(:okdp as varchar(10)), cast(:appx as varchar(255)), cast(:appx2 as varchar(255)),
       cast(:netto as varchar(255)), cast(:brutto as varchar(255)), cast(:att as varchar(255)),
       cast(:placecount as varchar(255)), cast(:shipkaid as integer), cast(:shipentid as integer),
       cast(:shipid as integer), cast(:dirid as integer), cast(:buhid as integer), cast(:shipkaaddrid as integer),
       cast(:shipkaaccid as integer), cast(:kaaddrid as integer), cast(:kaaccid as integer)
from waybilllist w
where w.wbillid = :wbillid and w.wtype = -1
