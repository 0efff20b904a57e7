-- right: TfmDiscCards view
-- macro field: words num
-- macro match: words starting = containing
-- The discount cards that are not deleted whose number begins with, equals or
-- contains (match) the typed :text, letter case aside; a typed % or _ is a
-- character like any other. The first 200 by number.
select first 200 c.cardid, c.num, c.kaid
from disccards c
where c.deleted = 0
  and upper(c.%field) %match upper(cast(:text as varchar(255)))
order by c.num, c.cardid
