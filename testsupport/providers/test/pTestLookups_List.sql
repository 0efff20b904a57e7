-- right: TfmTestItems view
-- lookup: itemid pTestItems_Lookup
-- lookup: otherid pTestItems_Lookup othername otherprice otherdate
select r.id, r.itemid, r.otherid
from (select 1 as id, 1 as itemid, 2 as otherid from rdb$database
      union all select 2, cast(null as integer), 3 from rdb$database
      union all select 3, 99, cast(null as integer) from rdb$database
      union all select 4, 1, 1 from rdb$database) r
order by r.id
