-- right: TfmWaybillOut insert
-- macro ids: ints
-- The goods lines :ids (one or more) of accounts to customers and customer
-- orders, as an outgoing waybill that ships them takes them over: each keeps
-- its line's id (posid, accposid, realposid) until the waybill is saved.
-- accamount is the line's amount, shippedamount what posted waybills shipped
-- of it, rsvamount what unposted waybills made from it hold. Only warehouses
-- the session user may work with.
select v.posid, v.wbillid, v.wtype, v.matid, v.wid, v.amount, v.price, v.discount, v.nds, v.currid, v.onvalue,
       v.ondate, v.ptypeid, v.num, v.matname, v.msrname, v.artikul, v.barcode, v.bysn, v.whname, v.currname,
       v.producer, v.gtd, v.certnum, v.certdate, v.cardid, v.warrantyperiod, v.warrantyperiodtype, v.sn,
       v.posid as accposid, v.posid as realposid, v.amount as accamount, 0 as postype,
       (select coalesce(sum(t.amount), 0) from v_accpos_taken t
        where t.accposid = v.posid and t.checked = 1) as shippedamount,
       (select coalesce(sum(t.amount), 0) from v_accpos_taken t
        where t.accposid = v.posid and t.checked <> 1) as rsvamount
from v_waybilldet_rows v
where v.posid in (%ids) and v.wtype in (2, -16)
  and (cast(:session_userid as integer) = 0
       or exists (select 1 from useraccesswh p where p.userid = :session_userid and p.wid = v.wid))
order by v.num, v.posid
