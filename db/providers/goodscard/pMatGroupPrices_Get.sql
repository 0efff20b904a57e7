-- right: login
-- The price rules of goods group :grpid itself, one per price type, with the
-- currency's short name and the name of the base price type (pname).
select p.ptypeid, p.onvalue, p.currid, cu.shortname, p.extratype, p.pptypeid, coalesce(pp.name, '') as pname,
       coalesce(p.dis, 0) as dis, coalesce(p.withnds, 0) as withnds
from matgroupprices p
left join currency cu on cu.currid = p.currid
left join pricetypes pp on pp.ptypeid = p.pptypeid
where p.grpid = :grpid
order by p.ptypeid
