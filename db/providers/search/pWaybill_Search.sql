-- right: login
-- macro field: words num
-- macro match: words starting = containing
-- The documents of kind :wtype that are not deleted whose number begins with,
-- equals or contains (match) the typed :text, letter case aside; a typed % or
-- _ is a character like any other; of partner :kaid only when it is not 0.
-- Only kinds whose journal the session user may view. The first 200 by number,
-- with what the linked payments paid of each.
select first 200 w.wbillid, w.num, w.kaid, w.ondate, w.summall, coalesce(v.summpay, 0) as summpay
from waybilllist w
left join v_waybill_paid v on v.wbillid = w.wbillid
where w.wtype = :wtype and w.deleted = 0
  and (coalesce(:kaid, 0) = 0 or w.kaid = :kaid)
  and upper(w.%field) %match upper(cast(:text as varchar(255)))
  and fn_has_right(:session_userid, fn_doc_class(w.wtype), 'view')
order by w.num, w.wbillid
