-- right: TfmWhouse insert
-- The session user may work with warehouse :wid, which this transaction has
-- just made: its maker can use it at once. A warehouse made by another
-- transaction is never granted here, so this cannot widen anyone's warehouses.
insert into useraccesswh (userid, wid)
select cast(:session_userid as integer), w.wid
from warehouse w
where w.wid = :wid
  and w.rdb$record_version = current_transaction
  and cast(:session_userid as integer) <> 0
  and not exists (select 1 from useraccesswh p where p.userid = :session_userid and p.wid = w.wid)
