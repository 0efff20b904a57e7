-- right: TfmDiscCards insert
-- A turnover threshold card group :grpid hands to its new cards.
insert into dcgaccum (grpid, treshold, onvalue) values (:grpid, :treshold, :onvalue)
