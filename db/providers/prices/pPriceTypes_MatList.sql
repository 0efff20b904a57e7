-- right: login
-- The price types a goods item has prices of: every type that is not
-- deleted, in their order; def marks the default one.
select pt.ptypeid, pt.name, pt.def
from pricetypes pt
where pt.deleted = 0
order by pt.num, pt.name
