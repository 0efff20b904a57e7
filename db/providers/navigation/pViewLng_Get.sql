-- right: login
-- The captions of the session user's navigation tree in the language of short
-- name :shortname (English where a node has none in it).
select t.id, coalesce(n.name, e.name, '') as name
from usertree t
join profiles p on p.treeid = t.treeid and p.userid = :session_userid
left join languages l on l.shortname = :shortname
left join usertreenames n on n.treeid = t.treeid and n.id = t.id and n.langid = l.langid
left join usertreenames e on e.treeid = t.treeid and e.id = t.id and e.langid = 1
order by t.id
