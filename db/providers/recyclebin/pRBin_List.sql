-- right: TfmRecycleBin view
-- macro m: condition
-- The recycle bin: the administrator sees every deletion, anyone else only his
-- own. m narrows it by the bin (rb), the function (f), its place in the
-- navigation tree (utv) and the user who deleted (u).
select rb.delid, rb.id, rb.imageindex, rb.textstr, u.name as username, rb.ontime, rb.funid,
  coalesce(fn.name, f.classname) as name, f.classname, rb.gtype, rb.tabid
from recyclebin rb
join functions f on f.funid = rb.funid
left join (select t.funid, min(t.pid) as pid from usertree t where t.funid is not null group by t.funid) utv
  on utv.funid = rb.funid
left join functionnames fn on fn.funid = rb.funid
  and fn.langid = (select l.langid from languages l where l.shortname = :shortname)
left join users u on u.userid = rb.userid
where (cast(:session_userid as integer) = 0 or rb.userid = :session_userid) %m
order by rb.ontime, rb.id
