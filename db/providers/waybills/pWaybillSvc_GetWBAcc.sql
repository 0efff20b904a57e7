-- right: TfmWaybillOut view
-- The service positions of outgoing waybill :wbillid that ships an account to
-- a customer or a customer order, each with the line it ships (accposid, 0 for
-- none; realposid is the position's own id). posid is the position's id
-- negated, as the waybill's dialog keeps service positions. accamount is the
-- line's amount, shippedamount and rsvamount what other posted and unposted
-- waybills took of it.
select -s.posid as posid, coalesce(r.accposid, 0) as accposid, s.posid as realposid, s.wbillid,
       s.svcid as matid, 0 as wid, s.amount, a.amount as accamount, s.price, s.discount, s.nds, s.norm,
       coalesce(s.currid, w.currid) as currid, coalesce(w.onvalue, 1) as onvalue, s.num, s.personid,
       1 as postype, v.name as matname, ms.shortname as msrname, v.artikul, c.shortname as currname,
       (select coalesce(sum(t.amount), 0) from v_accpos_taken t
        where t.accposid = r.accposid and t.wbillid <> w.wbillid and t.checked = 1) as shippedamount,
       (select coalesce(sum(t.amount), 0) from v_accpos_taken t
        where t.accposid = r.accposid and t.wbillid <> w.wbillid and t.checked <> 1) as rsvamount
from waybillsvc s
join waybilllist w on w.wbillid = s.wbillid
join services v on v.svcid = s.svcid
left join measures ms on ms.mid = v.mid
left join currency c on c.currid = coalesce(s.currid, w.currid)
left join accoutsvcrel r on r.posid = s.posid
left join waybillsvc a on a.posid = r.accposid
where s.wbillid = :wbillid and w.wtype = -1
order by s.num, s.posid
