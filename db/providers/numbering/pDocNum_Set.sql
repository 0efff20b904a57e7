-- right: TfrmOptions modify
-- Sets the sequence of numbering kind :kind to :value, so that the next number
-- reserved is :value + 1; contracts (13, 14) are refused.
select n.num from sp_docnum_set(:kind, :value) n
