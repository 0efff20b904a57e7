-- right: login
-- The further taxes of goods group :grpid with their rates.
select gt.taxid, gt.onvalue
from matgrouptaxes gt
where gt.grpid = :grpid
order by gt.taxid
