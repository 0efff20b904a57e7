-- right: TfmWhouse view
-- macro field: words name
-- macro match: words starting = containing
-- The warehouses that are not deleted and that the session user may work
-- with, whose name begins with, equals or contains (match) the typed :text,
-- letter case aside; a typed % or _ is a character like any other. The first
-- 200 by name.
select first 200 w.wid, w.name
from warehouse w
where w.deleted = 0
  and (cast(:session_userid as integer) = 0
       or exists (select 1 from useraccesswh p where p.userid = :session_userid and p.wid = w.wid))
  and upper(w.%field) %match upper(cast(:text as varchar(255)))
order by w.name, w.wid
