-- right: TfmDiscCards insert
-- Gives card number :num back to group :grpid's sequence, only while it is the
-- last one handed out, to this session, and no card carries it; given = 1 when it was.
select n.given from sp_dcg_num_giveback(:grpid, :num) n
