-- right: login
-- reserved: tmprsv
-- The batches of goods :matid on :ondate at warehouse :wid (0: every warehouse
-- the session user may work with), from partner :kaid when above 0: each with
-- its document, what is left in it (remain), the part reserved by stored
-- documents (rsv) and what the temporary reservations that count for the
-- session hold of it (tmprsv), its purchase price, currency and rate, serial number,
-- customs declaration and certificate. :getempty 1 adds the used-up batches.
-- Purchase prices are withheld from users without the right to see prices.
select r.amount + r.rsv as remain, r.rsv, cast(0 as numeric(18,4)) as tmprsv, r.posid, r.wid, r.whname as name, r.ondate, r.price,
       r.currname as shortname, r.onvalue, r.sn, r.wtype, r.docnum, r.wbillid, w.docid, r.gtd, r.certnum,
       r.certdate, r.producer
from sp_wmat_batch_rows(:ondate, :matid, nullif(cast(:wid as integer), 0), nullif(cast(:kaid as integer), 0),
                        cast(:session_userid as integer)) r
left join waybilllist w on w.wbillid = r.wbillid
where r.postype = 0
union all
select cast(0 as numeric(18,4)), cast(0 as numeric(18,4)), cast(0 as numeric(18,4)), b.posid, b.wid, wh.name,
       (select min(t.ondate) from wmatturn t where t.posid = b.posid and t.sourceid = b.posid),
       iif(fn_user_sees_prices(cast(:session_userid as integer)) = 1, d.price, null),
       c.shortname, coalesce(d.onvalue, w.onvalue, 1),
       (select first 1 s.serialno from serials s where s.posid = b.posid order by s.sid),
       w.wtype, w.num, w.wbillid, w.docid, ap.gtd, ap.certnum, ap.certdate, ap.producer
from wmatbatch b
join waybilldet d on d.posid = b.posid
join warehouse wh on wh.wid = b.wid
left join waybilllist w on w.wbillid = d.wbillid
left join waybilldetap ap on ap.posid = b.posid
left join currency c on c.currid = coalesce(d.currid, w.currid)
where cast(:getempty as smallint) = 1 and b.matid = :matid and b.openmatid is null and b.arrived > 0
  and (coalesce(cast(:wid as integer), 0) = 0 or b.wid = :wid)
  and (coalesce(cast(:kaid as integer), 0) = 0 or w.kaid = :kaid)
  and (cast(:session_userid as integer) = 0
       or exists (select 1 from useraccesswh p where p.userid = :session_userid and p.wid = b.wid))
order by 7, 4
