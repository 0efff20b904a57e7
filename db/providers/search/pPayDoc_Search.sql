-- right: TfmPayDoc view
-- macro field: words docnum
-- macro match: words starting = containing
-- The checked payment documents of kind :doctype (1 incoming, -1 outgoing, -2
-- charges) that are not deleted, whose number begins with, equals or contains
-- (match) the typed :text, letter case aside; a typed % or _ is a character
-- like any other; of partner :kaid only when it is not 0. The first 200 by number.
select first 200 p.paydocid, p.docnum, p.kaid, p.ondate, p.total
from paydoc p
where p.doctype = :doctype and p.checked = 1 and p.deleted = 0
  and (coalesce(:kaid, 0) = 0 or p.kaid = :kaid)
  and upper(p.%field) %match upper(cast(:text as varchar(255)))
order by p.docnum, p.paydocid
