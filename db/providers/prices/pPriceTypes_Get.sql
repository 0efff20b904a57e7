-- right: login
-- The price type :PTypeID; def = 1 marks the default one.
select p.ptypeid, p.name, p.onvalue, p.num, p.def, p.deleted, p.pptypeid, p.extratype
from pricetypes p
where p.ptypeid = :PTypeID
