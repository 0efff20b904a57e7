-- right: TfmDiscCards view
-- The turnover of card :cardid: its issued figures and the posted documents made with it.
select v.cardid, v.poscount, v.total from v_disccards v where v.cardid = :cardid
