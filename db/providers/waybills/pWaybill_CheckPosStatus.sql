-- right: login
-- status 1 when waybill :wbillid would ship goods that have not arrived yet
-- (still expected from a supplier order), else 0; for a user with the view
-- right on its journal.
select s.status from sp_waybill_ships_expected(:session_userid, :wbillid) s
