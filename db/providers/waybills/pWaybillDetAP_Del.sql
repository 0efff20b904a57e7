-- right: login
-- The origin papers, warranty period and discount card of a goods position go.
execute procedure sp_waybilldetap_del(:session_userid, :posid)
