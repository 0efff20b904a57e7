-- right: TfmWBReturnIn insert
-- Return position :posid gives back what sale position :outposid took from
-- batch :pposid; :dposid its arrival position once posted (null before).
execute procedure sp_retrel_ins(:session_userid, :posid, :pposid, :outposid, :dposid)
