-- right: login
-- The reservation of position :sourceid on batch :posid changes by :amount.
execute procedure sp_wmatturn_updrsv(:session_userid, :posid, :sourceid, :amount)
