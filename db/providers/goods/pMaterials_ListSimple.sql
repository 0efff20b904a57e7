-- right: TfmMaterials view
-- The goods of goods group :grpid that are not deleted, by name.
select m.matid, m.name, m.artikul
from materials m
where m.grpid = :grpid and coalesce(m.deleted, 0) = 0
order by m.name, m.matid
