-- right: TfmWaybillOut view
-- macro match: words starting = containing
-- The outgoing waybills whose warranty card number begins with, equals or
-- contains (match) :text, letter case aside; the text is compared as a value.
-- In card number order. Only documents whose goods lie in warehouses open to
-- the session user.
select w.wbillid, upper(c.num) as num, w.kaid, w.ondate, w.checked, w.docid
from warrantydocs c
join waybilllist w on w.wbillid = c.wbillid
where upper(c.num) %match upper(cast(:text as varchar(255)))
  and w.wtype = -1 and coalesce(w.deleted, 0) = 0
  and (cast(:session_userid as integer) = 0
       or not exists (select 1 from waybilldet g
                      where g.wbillid = w.wbillid and g.wid is not null
                        and not exists (select 1 from useraccesswh a
                                        where a.userid = :session_userid and a.wid = g.wid)))
order by 2, w.wbillid
