-- right: login
-- Every stock turn the positions of document :wbillid caused goes; the
-- database checks the session user's rights on the document's journal.
execute procedure sp_wmatturn_del(:session_userid, :wbillid)
