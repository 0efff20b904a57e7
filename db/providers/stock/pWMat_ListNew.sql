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
select v.matid, iif(cast(:wid as integer) > 0, cast(:wid as integer), null) as wid, v.remain, v.rsv,
       cast(0 as numeric(18,4)) as tmprsv, v.matname, v.msrname, v.artikul, v.avgprice, v.num, v.barcode, v.country,
       v.producer, v.minreserv, v.ordered, v.orsv, v.isserial, v.prices
from sp_wmat_view(:ondate, cast(:grpid as integer), cast(:wid as integer), cast(:kaid as integer),
                  cast(:getempty as smallint), cast(:showallmats as smallint), cast(:grp as varchar(8000)),
                  cast(:session_userid as integer), cast(:frommatid as integer), cast(:tomatid as integer)) v
