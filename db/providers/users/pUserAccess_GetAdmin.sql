-- right: login
select f.funid, f.classname, f.tablename, f.keyname, f.tabid,
       1 as canview, 1 as caninsert, 1 as canmodify, 1 as candelete, 1 as canpost, f.flags
from functions f
order by f.funid
