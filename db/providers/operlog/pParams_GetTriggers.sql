-- right: TfrmOptions view
-- The operation log's switch of each logged table: i_state 0 logs, 1 does not.
select s.tablename, s.i_state
from operlogswitch s
order by s.tablename
