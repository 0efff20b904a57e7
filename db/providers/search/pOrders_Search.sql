-- right: TfmOrders view
-- macro field: words num
-- macro match: words starting = containing
-- The orders of kind :wtype (16 to suppliers, -16 from customers) not yet
-- executed (checked 0) nor deleted, whose number begins with, equals or
-- contains (match) the typed :text, letter case aside; a typed % or _ is a
-- character like any other; of partner :kaid only when it is not 0. The first
-- 200 by number.
select first 200 w.wbillid, w.num, w.kaid, w.ondate
from waybilllist w
where w.wtype = :wtype and w.wtype in (16, -16) and w.checked = 0 and w.deleted = 0
  and (coalesce(:kaid, 0) = 0 or w.kaid = :kaid)
  and upper(w.%field) %match upper(cast(:text as varchar(255)))
order by w.num, w.wbillid
