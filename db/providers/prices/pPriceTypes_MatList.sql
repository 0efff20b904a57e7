-- right: login
-- The price types goods :matid has prices of: every type that is not deleted
-- and not switched off for the item (no goods: every type), in their order;
-- def marks the default one.
select pt.ptypeid, pt.name, pt.def
from pricetypes pt
where pt.deleted = 0
  and not exists (select 1 from matprices mp
                  where mp.matid = cast(:matid as integer) and mp.ptypeid = pt.ptypeid and mp.dis = 1)
order by pt.num, pt.name
