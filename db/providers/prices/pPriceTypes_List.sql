-- right: login
-- Every price type that is not deleted, in the order of its position number,
-- with the name of the price type it derives from (pname, empty for none).
select p.ptypeid, p.name, p.onvalue, p.num, p.def, p.pptypeid, p.extratype, coalesce(pp.name, '') as pname
from pricetypes p
left join pricetypes pp on pp.ptypeid = p.pptypeid
where p.deleted = 0
order by p.num, p.ptypeid
