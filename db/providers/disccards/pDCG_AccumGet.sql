-- right: TfmDiscCards view
-- The turnover thresholds card group :grpid hands to its new cards, lowest first.
select a.grpid, a.treshold, a.onvalue from dcgaccum a where a.grpid = :grpid order by a.treshold
