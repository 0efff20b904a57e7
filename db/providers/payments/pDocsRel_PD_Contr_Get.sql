-- right: TfmPayDoc view
-- The contract payment :paydocid pays.
select c.docid
from paydoc p
join docsrel l on l.docid = p.docid
join contracts c on c.docid = l.rdocid
where p.paydocid = :paydocid
order by c.docid
