-- right: TfmDiscCards view
-- The last card number handed out of group :grpid's own sequence.
select n.num from sp_dcg_num_step(:grpid, 0) n
