-- right: TfmMaterials view
-- macro field: words name artikul barcode
-- macro match: words starting = containing
-- The goods, neither deleted nor archived, whose name, article or barcode
-- (field) begins with, equals or contains (match) the typed :text, letter case
-- aside; a typed % or _ is a character like any other. The first 50 by that
-- field. Stock is not looked at, so a hit names no warehouse.
select first 50 m.matid, m.name, m.artikul, m.producer, ms.shortname as msrname, m.serials, m.barcode,
       g.name as grpname, c.name as country, cast(null as integer) as wid
from materials m
join measures ms on ms.mid = m.mid
left join matgroup g on g.grpid = m.grpid
left join countries c on c.cid = m.cid
where m.deleted = 0 and m.archived = 0
  and upper(m.%field) %match upper(cast(:text as varchar(255)))
order by m.%field, m.matid
