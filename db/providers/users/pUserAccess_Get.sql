-- right: login
-- The rights of user :userid: a user reads their own; other users' only the
-- administrator and those who may look at the users list.
select ua.funid, f.classname, f.tablename, f.keyname, f.tabid,
       ua.canview, ua.caninsert, ua.canmodify, ua.candelete, ua.canpost, f.flags
from useraccess ua
join functions f on f.funid = ua.funid
where ua.userid = :userid
  and (:session_userid = 0 or ua.userid = :session_userid
       or exists (select 1 from useraccess mine join functions mf on mf.funid = mine.funid
                  where mine.userid = :session_userid and mf.classname = 'TfmUsers' and mine.canview = 1))
order by ua.funid
