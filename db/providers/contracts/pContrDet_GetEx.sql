-- right: TfmContr view
-- The lines of a contract with the amount still to be shipped of each (remain).
select d.cdid, d.docid, d.matid, m.name as matname, d.amount, d.price, d.currid, d.nds,
       v.shippedamount, v.remain
from contrdet d
join v_contrdet v on v.cdid = d.cdid
left join materials m on m.matid = d.matid
where d.docid = :docid
order by d.cdid
