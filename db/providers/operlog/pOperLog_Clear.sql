-- right: admin
-- Empties the log; the clearing leaves a row of its own.
execute procedure sp_operlog_clear
