-- right: login
select ua.funid, f.classname, f.tablename, f.keyname, f.tabid,
       ua.canview, ua.caninsert, ua.canmodify, ua.candelete, ua.canpost, f.flags
from useraccess ua
join functions f on f.funid = ua.funid
where ua.userid = :userid
order by ua.funid
