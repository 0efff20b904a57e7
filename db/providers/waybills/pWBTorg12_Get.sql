-- right: TfmWaybillOut view
-- The goods waybill form's values saved for outgoing waybill :wbillid, when
-- they were saved.
select t.wbillid, t.docnum, t.okud, t.docdate, t.okdp, t.appx, t.appx2, t.netto, t.brutto, t.att, t.placecount,
       t.shipkaid, t.shipentid, t.shipid, t.dirid, t.buhid, t.shipkaaddrid, t.shipkaaccid, t.kaaddrid, t.kaaccid
from wbtorg12 t
join waybilllist w on w.wbillid = t.wbillid
where t.wbillid = :wbillid and w.wtype = -1
