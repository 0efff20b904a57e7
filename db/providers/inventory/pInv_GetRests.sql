-- right: TfmInventory view
-- What warehouse :wid holds on :ondate, per goods item with something on hand
-- there: the remain and the average purchase price, with the goods' names,
-- group and measure, in no order: the client sorts them. The figures are the
-- stock view's (sp_wmat_view): the open batches of the warehouse, with this
-- transaction's own changes, less the turns after :ondate, valued at their
-- batches' prices (the later turns read through their date index); counted
-- here without the view's price rules and the goods it would leave out.
-- Nothing for a warehouse closed to the user; prices withheld from users who
-- may not see them (asked once for the whole list, not row by row).
select s.matid, m.name as matname, g.name as grpname, m.artikul, m.barcode, ms.shortname as msrname, s.remain,
       iif((select fn_user_sees_prices(:session_userid) from rdb$database) = 1, s.onhandvalue / s.remain, null)
           as avgprice
from (select f.matid, sum(f.remain) as remain, sum(f.onhandvalue) as onhandvalue
      from (select b.matid, iif(b.expected > 0, 0, b.arrived - b.issued) as remain,
                   iif(b.expected > 0, 0e0,
                       cast(b.arrived - b.issued as double precision) * b.price * coalesce(b.onvalue, 1))
                       as onhandvalue
            from wmatbatch b
            where b.openwid = :wid
            union all
            select o.matid, o.remain, o.onhandvalue
            from sp_wmat_view_own(null, :wid, :wid) o
            union all
            select t.matid, decode(t.turntype, 1, -t.amount, -1, t.amount, 0),
                   decode(t.turntype, 1, -1e0, -1, 1e0, 0e0) * t.amount * d.price * coalesce(d.onvalue, 1)
            from wmatturn t
            join waybilldet d on d.posid = t.posid
            where t.ondate > :ondate and t.wid + 0 = :wid and t.turntype in (1, 3, -1)) f
      group by f.matid) s
join materials m on m.matid = s.matid
left join measures ms on ms.mid = m.mid
left join matgroup g on g.grpid = m.grpid
where s.remain > 0 and cast(:wid as integer) > 0
  and (:session_userid = 0 or exists (select 1 from useraccesswh p where p.userid = :session_userid and p.wid = :wid))
