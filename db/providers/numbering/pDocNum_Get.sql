-- right: login
-- Steps the sequence of numbering kind :kind by :step (1 reserves the next
-- document number, 0 reads the last one handed out) and answers its value.
select n.num from sp_docnum_step(:kind, :step) n
