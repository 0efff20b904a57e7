-- right: TfmWaybillOut modify
-- Forgets the goods waybill form's proposed codes before they are written again.
delete from wbtorg12params
