-- right: login
-- The documents of the trade kinds (incoming and outgoing waybills, invoices to
-- customers, returns from customers and to suppliers, supplier and customer
-- orders) dated from :fromdate to :todate: of kind :in_wtype (0: every one), of
-- partner :in_kaid (0: every one), posted (:in_checked 1), not posted (0) or
-- both (-1); with what their posted payments paid, in the base currency. Only
-- kinds whose journal the session user may view, and only documents whose
-- goods lie in warehouses open to him.
select w.wbillid, w.num, w.ondate, w.kaid, w.currid, w.attnum, w.attdate, w.reason, w.checked,
       coalesce(w.deleted, 0) as deleted, w.summall, w.wtype, w.nds, w.personid, w.received, w.todate, w.defnum,
       coalesce(v.summpay, 0) as summpay, w.notes, coalesce(ka.name, '') as kaname, w.docid
from waybilllist w
left join v_waybill_paid v on v.wbillid = w.wbillid
left join kagent ka on ka.kaid = w.kaid
where w.wtype in (1, -1, 2, 6, -6, 16, -16) and w.ondate between :fromdate and :todate
  and coalesce(w.deleted, 0) = 0
  and (cast(:in_wtype as integer) = 0 or w.wtype = :in_wtype)
  and (cast(:in_kaid as integer) = 0 or w.kaid = :in_kaid)
  and (cast(:in_checked as integer) = -1 or w.checked = :in_checked)
  and (cast(:session_userid as integer) = 0
       or exists (select 1 from useraccess ua join functions f on f.funid = ua.funid
                  where ua.userid = :session_userid and ua.canview = 1 and f.classname = fn_doc_class(w.wtype)))
  and (cast(:session_userid as integer) = 0
       or not exists (select 1 from waybilldet g
                      where g.wbillid = w.wbillid and g.wid is not null
                        and not exists (select 1 from useraccesswh a
                                        where a.userid = :session_userid and a.wid = g.wid)))
order by w.ondate, w.wbillid
