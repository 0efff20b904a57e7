-- right: TfmContr view
-- macro field: words num
-- macro match: words starting = containing
-- The checked contracts that are not deleted, with suppliers (:doctype 8),
-- with customers (-8) or both (0), whose number begins with, equals or
-- contains (match) the typed :text, letter case aside; a typed % or _ is a
-- character like any other; of partner :kaid only when it is not 0. The first
-- 200 by number.
select first 200 c.docid, c.num, c.doctype, c.kaid, c.ondate
from contracts c
where c.checked = 1 and c.deleted = 0
  and (coalesce(:doctype, 0) = 0 or c.doctype = :doctype)
  and (coalesce(:kaid, 0) = 0 or c.kaid = :kaid)
  and upper(c.%field) %match upper(cast(:text as varchar(255)))
order by c.num, c.docid
