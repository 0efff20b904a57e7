-- right: login
-- Takes a deleted record out of the bin for good: the administrator, or the
-- user who deleted it while he holds the delete right of its function.
delete from recyclebin rb
where rb.delid = :delid and rb.tabid = :tabid
  and (cast(:session_userid as integer) = 0
       or (rb.userid = :session_userid
           and exists (select 1 from useraccess ua
                       where ua.userid = :session_userid and ua.funid = rb.funid and ua.candelete = 1)))
