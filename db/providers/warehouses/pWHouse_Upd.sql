-- right: TfmWhouse modify
-- Only a warehouse the session user may work with (the administrator: any).
update warehouse w set w.name = :name, w.addr = :addr, w.notes = :notes, w.def = :def, w.deleted = :deleted
where w.wid = :wid
  and (cast(:session_userid as integer) = 0
       or exists (select 1 from useraccesswh p where p.userid = :session_userid and p.wid = w.wid))
