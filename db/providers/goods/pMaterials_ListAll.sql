-- right: TfmMaterials view
-- parts: frommatid tomatid pMaterials_IdRange
-- The rows of the list of all goods (pMaterials_ListEx with :grpid 0, without
-- prices) between the goods ids :frommatid and :tomatid, with the columns of
-- its first rows (pMaterials_ListFirst): what the list reads after them. A
-- plain select, so that no row passes through a union.
select m.matid, ms.mid, m.name, m.artikul, m.notes, m.grpid, ms.shortname, 1 as mtype, m.wid, m.num, m.minreserv,
       m.cid, m.demandcat, m.barcode, m.producer, m.weight, m.msize, cast(c.name as varchar(255)) as cname,
       cast(null as varchar(2048)) as prices, m.archived, cast(null as double precision) as avgprice,
       m.cf1, m.cf2, m.cf3, m.cf4, m.cf5
from materials m
left join measures ms on ms.mid = m.mid
left join countries c on c.cid = m.cid
where m.deleted = 0 and (:getarchived = 1 or m.archived = 0) and ms.mid is not null
  and m.matid between coalesce(cast(:frommatid as integer), -2147483648)
                  and coalesce(cast(:tomatid as integer), 2147483647)
