-- right: TfmWaybillOut view
-- The warranty card of a waybill, if it has one.
select w.wdocid, w.num from warrantydocs w where w.wbillid = :wbillid
