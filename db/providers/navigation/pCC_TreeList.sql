-- right: login
-- The nodes of a navigation tree with their captions in the interface language
-- (short name :shortname; English, then empty, where a node has none in it).
-- Tree :treeid is read for the administrator; 0, and any tree asked for by
-- another user, read the session user's own tree: a user sees only the tree of
-- the profile.
select t.id, t.pid, coalesce(n.name, e.name, '') as name, t.funid, t.gtype, t.imageindex, t.disabledindex,
  t.isgroup, t.showintree, t.showexpanded, t.visible
from usertree t
left join languages l on l.shortname = :shortname
left join usertreenames n on n.treeid = t.treeid and n.id = t.id and n.langid = l.langid
left join usertreenames e on e.treeid = t.treeid and e.id = t.id and e.langid = 1
where t.treeid = iif(cast(:treeid as integer) = 0 or cast(:session_userid as integer) <> 0,
  (select p.treeid from profiles p where p.userid = :session_userid), :treeid)
order by t.num nulls last, t.id
