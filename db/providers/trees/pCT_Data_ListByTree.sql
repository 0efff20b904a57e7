-- right: login
-- The values of every node of a tree in one list; a negative ownerid reads
-- those of every owner.
select v.ctnodeid as nodeid, v.id as fid, 1 as ftype, v.cid as fcid, v.ownerid as fownerid, v.data as fint,
       cast(null as numeric(18,6)) as fnum, cast(null as double precision) as fdbl,
       cast(null as varchar(4000)) as ftxt
from ctint v join customtree n on n.id = v.ctnodeid
where n.treeid = :treeid and (:ownerid < 0 or v.ownerid = :ownerid)
union all
select v.ctnodeid, v.id, 2, v.cid, v.ownerid, null, v.data, null, null
from ctnumeric v join customtree n on n.id = v.ctnodeid
where n.treeid = :treeid and (:ownerid < 0 or v.ownerid = :ownerid)
union all
select v.ctnodeid, v.id, 3, v.cid, v.ownerid, null, null, v.data, null
from ctdouble v join customtree n on n.id = v.ctnodeid
where n.treeid = :treeid and (:ownerid < 0 or v.ownerid = :ownerid)
union all
select v.ctnodeid, v.id, 4, v.cid, v.ownerid, null, null, null, v.data
from cttext v join customtree n on n.id = v.ctnodeid
where n.treeid = :treeid and (:ownerid < 0 or v.ownerid = :ownerid)
order by 3, 2
