-- right: lookup
-- The short name of currency :currid; empty when there is none.
select coalesce(c.shortname, '') as currname
from rdb$database
left join currency c on c.currid = :currid
