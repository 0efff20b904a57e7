-- right: login
-- The origin papers, warranty period and discount card of a goods position.
execute procedure sp_waybilldetap_ins(:session_userid, :posid, :producer, :certnum, :gtd, :certdate,
                                      :warrantyperiod, :warrantyperiodtype, :cardid)
