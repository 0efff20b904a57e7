-- right: login
-- The nodes of the session user's navigation tree, as the main window weighs
-- its sections by them: a grouping node has no funid.
select t.id, t.pid, t.funid, t.gtype
from usertree t
join profiles p on p.treeid = t.treeid
where p.userid = :session_userid
order by t.id
