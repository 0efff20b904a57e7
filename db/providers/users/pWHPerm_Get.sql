-- right: login
-- Every warehouse, allow 1 where user :userid may work with it and null where
-- not. Users other than the administrator see their own permissions only.
select w.wid, w.name, 0 as pid,
       case when p.wid is null then null else 1 end as allow
from warehouse w
left join useraccesswh p
  on p.wid = w.wid and p.userid = :userid and (:session_userid = 0 or p.userid = :session_userid)
where w.deleted = 0
order by w.name, w.wid
