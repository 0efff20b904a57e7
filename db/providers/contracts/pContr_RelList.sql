-- right: TfmContr view
-- The documents linked to contract :docid (the waybills shipped under it and
-- the payments made for it): kind, posting mark, number, date, sum and
-- currency.
select w.docid, w.wtype as doctype, w.checked, w.num, w.ondate, w.summincurr as summ, cu.shortname
from docsrel l
join waybilllist w on w.docid = l.docid
left join currency cu on cu.currid = w.currid
where l.rdocid = :docid and w.deleted = 0
union all
select p.docid, iif(p.doctype = 1, 3, -3), p.checked, p.docnum, p.ondate, p.total, cu.shortname
from docsrel l
join paydoc p on p.docid = l.docid
left join currency cu on cu.currid = p.currid
where l.rdocid = :docid and p.deleted = 0
order by 5, 1
