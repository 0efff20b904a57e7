-- right: TfmDiscCards modify
-- Sets the card-number sequence of group :grpid so that its next number is
-- :num + 1; a value below the last number handed out is refused.
select n.num from sp_dcg_num_set(:grpid, :num) n
