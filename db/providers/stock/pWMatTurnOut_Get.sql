-- right: login
-- The batch rows of outgoing waybill :wbillid, or of the account to a customer
-- or customer order a waybill ships, or of a movement, write-off or return to
-- a supplier: each issue (-1) or reservation (2, -16 for an order) of batch
-- posid by the document's position sourceid, with the serial number of the
-- batch when it has one. The view right on the document's own journal, or
-- for the kinds a waybill ships, on outgoing waybills.
select t.posid, t.matid, t.wid, t.turntype, t.sourceid, t.amount, t.ondate, cast(0 as smallint) as flag,
       (select first 1 s.serialno from serials s where s.posid = t.posid order by s.sid) as sn
from wmatturn t
join waybilldet d on d.posid = t.sourceid
join waybilllist w on w.wbillid = d.wbillid
where d.wbillid = :wbillid and w.wtype in (-1, 2, -16, 4, -5, -6) and t.turntype in (-1, 2, -16)
  and (cast(:session_userid as integer) = 0
       or exists (select 1 from useraccess ua join functions f on f.funid = ua.funid
                  where ua.userid = :session_userid and ua.canview = 1
                    and f.classname in (fn_doc_class(w.wtype),
                                        iif(w.wtype in (2, -16), 'TfmWaybillOut', fn_doc_class(w.wtype)))))
order by t.sourceid, t.turnid
