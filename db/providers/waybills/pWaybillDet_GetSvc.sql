-- right: TfmWaybillOut insert
-- macro ids: ints
-- The service lines :ids (one or more) of account to customer or customer
-- order :wbillid, as an outgoing waybill that ships them takes them over: a
-- service line's id is negated (posid, accposid, realposid) so that it never
-- meets a goods line's. accamount is the line's amount, shippedamount what
-- posted waybills shipped of it, rsvamount what unposted waybills made from it
-- hold.
select -s.posid as posid, -s.posid as accposid, -s.posid as realposid, s.wbillid, s.svcid as matid, 0 as wid,
       s.amount, s.amount as accamount, s.price, s.discount, s.nds, s.norm, coalesce(s.currid, w.currid) as currid,
       coalesce(w.onvalue, 1) as onvalue, s.num, s.personid, 1 as postype, v.name as matname,
       ms.shortname as msrname, v.artikul, c.shortname as currname,
       (select coalesce(sum(t.amount), 0) from v_accpos_taken t
        where t.accposid = s.posid and t.checked = 1) as shippedamount,
       (select coalesce(sum(t.amount), 0) from v_accpos_taken t
        where t.accposid = s.posid and t.checked <> 1) as rsvamount
from waybillsvc s
join waybilllist w on w.wbillid = s.wbillid
join services v on v.svcid = s.svcid
left join measures ms on ms.mid = v.mid
left join currency c on c.currid = coalesce(s.currid, w.currid)
where s.wbillid = :wbillid and s.posid in (%ids) and w.wtype in (2, -16)
order by s.num, s.posid
