-- right: TfmMaterials view
-- macro grp: ints
-- The goods of a web-shop catalogue group: those whose ids the macro lists,
-- in the columns of pMaterials_ListEx (without prices), by name.
select m.matid, m.mid, m.name, m.artikul, m.notes, m.grpid, ms.shortname, 1 as mtype, m.wid, m.num,
       m.minreserv, m.cid, m.demandcat, m.barcode, m.producer, m.weight, m.msize, c.name as cname,
       cast(null as varchar(2048)) as prices, coalesce(m.archived, 0) as archived,
       cast(null as double precision) as avgprice, m.cf1, m.cf2, m.cf3, m.cf4, m.cf5
from materials m
join measures ms on ms.mid = m.mid
left join countries c on c.cid = m.cid
where coalesce(m.deleted, 0) = 0
  and m.matid in (%grp)
order by upper(m.name), m.matid
