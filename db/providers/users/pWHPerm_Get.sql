-- right: login
-- Every warehouse, allow 1 where user :userid may work with it and null where
-- not. A user reads their own permissions; other users' only the
-- administrator and those who may look at the users list.
select w.wid, w.name, 0 as pid,
       case when p.wid is null then null else 1 end as allow
from warehouse w
left join useraccesswh p
  on p.wid = w.wid and p.userid = :userid
     and (:session_userid = 0 or p.userid = :session_userid
          or exists (select 1 from useraccess mine join functions mf on mf.funid = mine.funid
                     where mine.userid = :session_userid and mf.classname = 'TfmUsers' and mine.canview = 1))
where w.deleted = 0
order by w.name, w.wid
