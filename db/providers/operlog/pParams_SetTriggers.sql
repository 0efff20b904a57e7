-- right: admin
-- Switches the operation log of one table: ainactive 1 off, 0 on. Only the
-- administrator changes what the log records.
update operlogswitch set i_state = :ainactive
where tablename = :atable
