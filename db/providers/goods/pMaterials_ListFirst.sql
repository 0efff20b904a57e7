-- right: TfmMaterials view
-- The first rows of the list of all goods (pMaterials_ListEx with :grpid 0,
-- without prices) in the order of their names, read through the name index,
-- which the list shows while the rest of its rows come.
-- The measure is joined outer, as goods always have one, so that its columns
-- come as the whole list's union gives them: with empty values allowed.
select m.matid, ms.mid, m.name, m.artikul, m.notes, m.grpid, ms.shortname, 1 as mtype, m.wid, m.num, m.minreserv,
       m.cid, m.demandcat, m.barcode, m.producer, m.weight, m.msize, cast(c.name as varchar(255)) as cname,
       cast(null as varchar(2048)) as prices, m.archived, cast(null as double precision) as avgprice,
       m.cf1, m.cf2, m.cf3, m.cf4, m.cf5
from materials m
left join measures ms on ms.mid = m.mid
left join countries c on c.cid = m.cid
where m.deleted = 0 and (:getarchived = 1 or m.archived = 0) and ms.mid is not null
order by upper(m.name)
