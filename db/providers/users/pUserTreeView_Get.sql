-- right: login
-- The function tree of profile :profid with the captions of language :lang
-- (its short name): a grouping node has no funid; a top node is its own parent.
select t.id, t.pid, coalesce(n.name, '') as name, t.gtype, t.imageindex, t.funid
from usertree t
join profiles p on p.treeid = t.treeid
left join languages l on l.shortname = :lang
left join usertreenames n on n.treeid = t.treeid and n.id = t.id and n.langid = l.langid
where p.profid = :profid
order by t.num, t.id
