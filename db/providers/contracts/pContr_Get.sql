-- right: TfmContr view
-- One contract with its partner, currency and person names and the shipped and
-- paid figures of the posted documents linked to it.
select c.docid, c.doctype, c.pdocid, c.kaid, k.name as kaname, c.ondate, c.todate, c.num, c.defnum, c.checked,
       c.fpath, c.notes, c.currid, cu.shortname as currname, c.personid, p.name as personname,
       c.summ, c.amount, c.ismanualsumm, c.ismanualamount, c.isexternal,
       v.shippedsumm, v.paidsumm, v.shippedamount
from contracts c
join v_contracts v on v.docid = c.docid
left join kagent k on k.kaid = c.kaid
left join currency cu on cu.currid = c.currid
left join kagent p on p.kaid = c.personid
where c.docid = :docid
