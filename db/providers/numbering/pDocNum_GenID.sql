-- right: login
-- Steps the number sequence :genname by :step and answers its value. Only the
-- kinds' sequences and the own enterprises' (made on first use) are accepted.
select n.num from sp_docnum_gen(:genname, :step) n
