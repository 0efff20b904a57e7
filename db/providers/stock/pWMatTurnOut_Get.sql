-- right: TfmWaybillOut view
-- The batch rows of outgoing waybill :wbillid, or of the account to a customer
-- or customer order a waybill ships: each issue (-1) or reservation (2, -16
-- for an order) of batch posid by the document's position sourceid, with the
-- serial number of the batch when it has one.
select t.posid, t.matid, t.wid, t.turntype, t.sourceid, t.amount, t.ondate, cast(0 as smallint) as flag,
       (select first 1 s.serialno from serials s where s.posid = t.posid order by s.sid) as sn
from wmatturn t
join waybilldet d on d.posid = t.sourceid
join waybilllist w on w.wbillid = d.wbillid
where d.wbillid = :wbillid and w.wtype in (-1, 2, -16) and t.turntype in (-1, 2, -16)
order by t.sourceid, t.turnid
