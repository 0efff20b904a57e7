-- right: admin
-- Switches the operation log of every logged table: ainactive 1 off, 0 on.
update operlogswitch set i_state = :ainactive
