-- right: login
-- The service positions of outgoing waybill, invoice or customer order
-- :wbillid in their order, named as the goods positions are (matid is the
-- service), with the performer; only of a kind whose journal the session
-- user may view.
select s.posid, s.wbillid, s.svcid as matid, s.amount, s.price, coalesce(s.discount, 0) as discount, s.nds,
       s.currid, s.num, s.norm, s.personid, sv.name as matname, ms.shortname as msrname, sv.artikul,
       c.shortname as currname, coalesce(w.onvalue, 1) as onvalue, cast(1 as smallint) as postype,
       s.posid as realposid
from waybillsvc s
join waybilllist w on w.wbillid = s.wbillid
join services sv on sv.svcid = s.svcid
left join measures ms on ms.mid = sv.mid
left join currency c on c.currid = coalesce(s.currid, w.currid)
where s.wbillid = :wbillid and w.wtype in (-1, 2, -16)
  and fn_has_right(:session_userid, fn_doc_class(w.wtype), 'view')
order by s.num, s.posid
