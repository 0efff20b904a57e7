-- right: login
-- Person :kaid on the commission of write-off or inventory :wbillid: its
-- chairman (:num 0) or a member (1 to 3); the database checks the session
-- user's rights on the document's journal.
execute procedure sp_wocom_ins(:session_userid, :wbillid, :kaid, :num)
