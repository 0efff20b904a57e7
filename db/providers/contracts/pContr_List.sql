-- right: TfmContr view
-- The contracts of kind :doctype (8 with suppliers, -8 with customers) dated
-- from :fromdate to :todate, of partner :kaid when it is not 0, of status
-- :checked when it is not -1, with their shipped, paid and remaining figures.
select c.checked, c.doctype, c.fpath, c.num, c.ondate, k.name as kaname, c.kaid, c.todate, c.amount,
       c.summ as summall, v.paidsumm, v.shippedamount, v.shippedsumm, v.rest, v.summrest,
       cu.shortname as currname, c.currid, c.docid, c.notes, p.name as personname,
       k.fullname as kafullname, k.phone as kaphone, k.fax, k.email, k.www, k.postindex, k.country, k.district,
       k.city, k.address
from contracts c
join v_contracts v on v.docid = c.docid
left join kagent k on k.kaid = c.kaid
left join kagent p on p.kaid = c.personid
left join currency cu on cu.currid = c.currid
where c.doctype = cast(:doctype as integer) and c.deleted = 0
  and c.ondate between :fromdate and :todate
  and (coalesce(:kaid, 0) = 0 or c.kaid = :kaid)
  and (coalesce(:checked, -1) = -1 or c.checked = :checked)
order by c.ondate, c.docid
