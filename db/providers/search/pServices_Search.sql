-- right: TfmServices view
-- macro field: words name artikul
-- macro match: words starting = containing
-- The services (not their groups) whose name or article (field) begins with,
-- equals or contains (match) the typed :text, letter case aside; a typed % or
-- _ is a character like any other. The first 200 by that field.
select first 200 s.svcid, s.name, s.artikul, ms.shortname as msrname, s.price, s.currid, s.norm,
       s.istransport, s.isnormed
from services s
left join measures ms on ms.mid = s.mid
where s.isgrp = 0
  and upper(s.%field) %match upper(cast(:text as varchar(255)))
order by s.%field, s.svcid
