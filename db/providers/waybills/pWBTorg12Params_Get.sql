-- right: TfmWaybillOut view
-- The form codes and number of copies proposed for the goods waybill form, when
-- they were saved.
select p.okud, p.okdp, p.doccount from wbtorg12params p
