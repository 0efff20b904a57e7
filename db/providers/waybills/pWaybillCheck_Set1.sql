-- right: login
-- Marks document :wbillid posted, for a user with the post right on its
-- journal; refused when it is posted already (sp_waybill_check_set).
execute procedure sp_waybill_check_set(:session_userid, :wbillid, 1)
