-- right: login
-- The values of one node, one row per value whatever its type; a negative
-- ownerid reads those of every owner.
select id as fid, 1 as ftype, cid as fcid, ownerid as fownerid, data as fint,
       cast(null as numeric(18,6)) as fnum, cast(null as double precision) as fdbl,
       cast(null as varchar(4000)) as ftxt
from ctint where ctnodeid = :nodeid and (:ownerid < 0 or ownerid = :ownerid)
union all
select id, 2, cid, ownerid, null, data, null, null
from ctnumeric where ctnodeid = :nodeid and (:ownerid < 0 or ownerid = :ownerid)
union all
select id, 3, cid, ownerid, null, null, data, null
from ctdouble where ctnodeid = :nodeid and (:ownerid < 0 or ownerid = :ownerid)
union all
select id, 4, cid, ownerid, null, null, null, data
from cttext where ctnodeid = :nodeid and (:ownerid < 0 or ownerid = :ownerid)
order by 2, 1
