-- right: login
-- The largest default number of the tax waybills; null when there is none.
select max(t.defnum) as defnum from taxwb t
