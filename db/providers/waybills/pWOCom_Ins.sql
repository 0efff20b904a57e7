-- right: login
-- Person :kaid in role :num (0 chairman, 1 to 3 members) of the commission of
-- document :wbillid, for a user with the insert right on its journal.
execute procedure sp_wocom_ins(:session_userid, :wbillid, :kaid, :num)
