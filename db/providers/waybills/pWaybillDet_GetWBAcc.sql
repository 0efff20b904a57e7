-- right: TfmWaybillOut view
-- The goods positions of outgoing waybill :wbillid that ships an account to a
-- customer or a customer order, each with the line it ships (accposid, 0 for
-- none; realposid is the position's own id). accamount is that line's amount,
-- shippedamount and rsvamount what other posted and unposted waybills took of
-- it. Only of a waybill whose every warehouse is open to the session user
-- (sp_doc_visible, read first: a left join keeps it ahead of the positions,
-- which it finds by their document's index).
select v.posid, v.wbillid, v.wtype, v.matid, v.wid, v.amount, v.price, v.discount, v.nds, v.currid, v.onvalue,
       v.ondate, v.ptypeid, v.num, v.matname, v.msrname, v.artikul, v.barcode, v.bysn, v.whname, v.currname,
       v.producer, v.gtd, v.certnum, v.certdate, v.cardid, v.warrantyperiod, v.warrantyperiodtype, v.sn,
       coalesce(r.accposid, 0) as accposid, v.posid as realposid, a.amount as accamount, 0 as postype,
       (select coalesce(sum(t.amount), 0) from v_accpos_taken t
        where t.accposid = r.accposid and t.wbillid <> v.wbillid and t.checked = 1) as shippedamount,
       (select coalesce(sum(t.amount), 0) from v_accpos_taken t
        where t.accposid = r.accposid and t.wbillid <> v.wbillid and t.checked <> 1) as rsvamount
from sp_doc_visible(:session_userid, :wbillid) o
left join v_waybilldet_rows v on v.wbillid = o.wbillid
left join accoutposrel r on r.posid = v.posid
left join waybilldet a on a.posid = r.accposid
where o.wtype = -1 and v.posid is not null
order by v.num, v.posid
