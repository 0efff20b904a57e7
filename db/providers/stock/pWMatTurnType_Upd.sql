-- right: login
-- Posts (:turntype -1) or unposts (2) the issues of outgoing-type document
-- :wbillid: its reservations become issues or back; for a user with the post
-- right on its journal. Goods that have not arrived are not shipped.
execute procedure sp_waybill_issue_type(:session_userid, :wbillid, :turntype)
