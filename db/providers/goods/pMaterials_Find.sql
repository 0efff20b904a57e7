-- right: TfmMaterials view
-- macro field: words name artikul barcode
-- macro match: words starting = containing
-- The goods, not deleted, whose name, article or barcode (field) begins with,
-- equals or contains (match) the typed :text, letter case aside; a typed % or _
-- is a character like any other. With the group of each, ordered by that field.
select m.matid, m.grpid, upper(m.%field) as found
from materials m
where coalesce(m.deleted, 0) = 0
  and upper(m.%field) %match upper(cast(:text as varchar(255)))
order by upper(m.%field), m.matid
