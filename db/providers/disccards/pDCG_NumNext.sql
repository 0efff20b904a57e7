-- right: TfmDiscCards insert
-- Hands out the next card number of group :grpid's own sequence, which the
-- server derives from the id, and answers it.
select n.num from sp_dcg_num_step(:grpid, 1) n
