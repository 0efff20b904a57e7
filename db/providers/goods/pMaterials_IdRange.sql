-- right: login
-- The least and the greatest goods id, by which a long list is read in parts;
-- each read through an index.
select (select min(m.matid) from materials m) as frommatid, (select max(m.matid) from materials m) as tomatid
from rdb$database
