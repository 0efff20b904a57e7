-- right: TfmDiscCards insert
-- A turnover threshold of card :cardid: from :treshold on, :onvalue per cent.
insert into dcaccum (cardid, treshold, onvalue) values (:cardid, :treshold, :onvalue)
