-- right: TfmWaybillOut view
-- The goods positions of outgoing waybill :wbillid that ships an account to a
-- customer or a customer order, each with the line it ships (accposid, 0 for
-- none; realposid is the position's own id). accamount is that line's amount,
-- shippedamount and rsvamount what other posted and unposted waybills took of
-- it.
select v.*, coalesce(r.accposid, 0) as accposid, v.posid as realposid, a.amount as accamount, 0 as postype,
       (select coalesce(sum(t.amount), 0) from v_accpos_taken t
        where t.accposid = r.accposid and t.wbillid <> v.wbillid and t.checked = 1) as shippedamount,
       (select coalesce(sum(t.amount), 0) from v_accpos_taken t
        where t.accposid = r.accposid and t.wbillid <> v.wbillid and t.checked <> 1) as rsvamount
from v_waybilldet_rows v
left join accoutposrel r on r.posid = v.posid
left join waybilldet a on a.posid = r.accposid
where v.wbillid = :wbillid and v.wtype = -1
order by v.num, v.posid
