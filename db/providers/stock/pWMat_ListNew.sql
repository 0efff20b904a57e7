-- right: login
-- reserved: tmprsv
-- parts: frommatid tomatid pMaterials_IdRange
-- The stock view's list: each goods item with its stock on :ondate at
-- warehouse :wid (0: every warehouse the session user may work with), of
-- group :grpid (0 or below: any) or of the groups listed in :grp (ids joined
-- by ","), from partner :kaid when above 0; :getempty 1 adds items whose
-- batches there are used up, :showallmats 1 every item of the groups. tmprsv
-- is what the temporary reservations that count for the session hold of the
-- item at the warehouse (wid null: at every one). Prices are withheld from
-- users without the right to see them. :frommatid and :tomatid, when given,
-- bound the goods ids, so that a long list comes in parts.
-- Where the kept stock answers (sp_wmat_view_kept) it is read with its goods
-- and their kept price rules by the first select, and the procedure is given
-- no goods to work out; otherwise the first select reads nothing.
select s.matid, g.wid, s.remain, s.rsv, cast(0 as numeric(18,4)) as tmprsv, m.name as matname,
       ms.shortname as msrname, m.artikul, iif(g.seesprices = 1 and s.remain > 0, s.onhandvalue / s.remain, null)
       as avgprice, m.num, m.barcode, c.name as country, m.producer, m.minreserv, nullif(s.ordered, 0) as ordered,
       s.orsv, coalesce(m.serials, 0) as isserial,
       iif(g.seesprices = 1, iif(mr.matid is not null, mr.prices, iif(gr.grpid is not null, gr.prices, g.typeprices)),
           null) as prices
from sp_wmat_view_kept(:ondate, cast(:grpid as integer), cast(:wid as integer), cast(:kaid as integer),
                       cast(:getempty as smallint), cast(:showallmats as smallint), cast(:grp as varchar(8000)),
                       cast(:session_userid as integer)) g
join wmatstock s on s.wid = g.wid
                and s.matid between coalesce(cast(:frommatid as integer), -2147483648)
                                and coalesce(cast(:tomatid as integer), 2147483647)
join materials m on m.matid = s.matid
left join measures ms on ms.mid = m.mid
left join countries c on c.cid = m.cid
left join wmat_matrules mr on mr.matid = m.matid
left join wmat_grprules gr on gr.grpid = m.grpid
where s.remain <> 0 or s.rsv <> 0 or s.ordered <> 0
union all
select v.matid, iif(cast(:wid as integer) > 0, cast(:wid as integer), null) as wid, v.remain, v.rsv,
       cast(0 as numeric(18,4)) as tmprsv, v.matname, v.msrname, v.artikul, v.avgprice, v.num, v.barcode, v.country,
       v.producer, v.minreserv, v.ordered, v.orsv, v.isserial, v.prices
from sp_wmat_view_kept(:ondate, cast(:grpid as integer), cast(:wid as integer), cast(:kaid as integer),
                       cast(:getempty as smallint), cast(:showallmats as smallint), cast(:grp as varchar(8000)),
                       cast(:session_userid as integer)) g
join sp_wmat_view(:ondate, cast(:grpid as integer), cast(:wid as integer), cast(:kaid as integer),
                  cast(:getempty as smallint), cast(:showallmats as smallint), cast(:grp as varchar(8000)),
                  cast(:session_userid as integer), iif(g.kept = 1, 1, cast(:frommatid as integer)),
                  iif(g.kept = 1, 0, cast(:tomatid as integer))) v on 1 = 1
