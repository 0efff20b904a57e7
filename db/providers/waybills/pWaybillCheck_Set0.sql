-- right: login
-- Marks document :wbillid not posted, for a user with the post right on its
-- journal; refused when it is not posted, when later documents took its goods
-- or returns from the customer refer to it (sp_waybill_check_set).
execute procedure sp_waybill_check_set(:session_userid, :wbillid, 0)
