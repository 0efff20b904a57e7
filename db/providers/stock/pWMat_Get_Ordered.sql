-- right: login
-- reserved: tmprsv
-- What of goods :matid is expected on :ondate at warehouse :wid (0: every
-- warehouse the session user may work with) from the open supplier orders and
-- the supply request (wbillid -16), from partner :kaid when above 0: each line
-- with what is still expected (ordered), the part of it reserved (rsv), what
-- the temporary reservations that count for the session hold of it (tmprsv), when
-- it is expected (todate), its supplier and price. Purchase prices are
-- withheld from users without the right to see prices.
select b.posid, b.remain, b.remain as ordered, b.rsv, cast(0 as numeric(18,4)) as tmprsv, b.wid, wh.name, w.ondate,
       coalesce(d.ondate, w.todate) as todate,
       iif(fn_user_sees_prices(cast(:session_userid as integer)) = 1, d.price, null) as price,
       c.currid, c.shortname, coalesce(d.onvalue, w.onvalue, 1) as onvalue, w.wtype, w.num as docnum,
       w.wbillid, w.docid, k.name as kaname
from sp_wmat_batches(:ondate, :matid, nullif(cast(:wid as integer), 0)) b
join waybilldet d on d.posid = b.posid
join warehouse wh on wh.wid = b.wid
left join waybilllist w on w.wbillid = d.wbillid
left join kagent k on k.kaid = w.kaid
left join currency c on c.currid = coalesce(d.currid, w.currid)
where b.postype = 1
  and (coalesce(cast(:kaid as integer), 0) = 0 or w.kaid = :kaid)
  and (cast(:session_userid as integer) = 0
       or exists (select 1 from useraccesswh p where p.userid = :session_userid and p.wid = b.wid))
order by 9, 1
