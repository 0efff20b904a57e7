-- right: login
-- The lines of contract :docid as the contract editor and the contracts
-- journal show them: goods, measure and currency names and the amount shipped
-- under the contract so far.
select d.cdid, d.docid, d.matid, m.name as matname, m.artikul, ms.shortname as msrname, d.amount, d.price,
       d.currid, cu.shortname as currname, d.nds, v.shippedamount
from contrdet d
join v_contrdet v on v.cdid = d.cdid
left join materials m on m.matid = d.matid
left join measures ms on ms.mid = m.mid
left join currency cu on cu.currid = d.currid
where d.docid = :docid
order by d.cdid
