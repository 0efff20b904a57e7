-- right: login
-- The price rules that the group of goods :matid sets, one per price type,
-- with the currency's short name and the name of the base price type (pname).
select p.ptypeid, p.onvalue, p.currid, cu.shortname, p.extratype, p.pptypeid, coalesce(pp.name, '') as pname,
       coalesce(p.withnds, 0) as withnds
from materials m
join matgroupprices p on p.grpid = m.grpid
left join currency cu on cu.currid = p.currid
left join pricetypes pp on pp.ptypeid = p.pptypeid
where m.matid = :matid
order by p.ptypeid
