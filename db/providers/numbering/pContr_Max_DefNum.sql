-- right: login
-- The largest default number of the contracts with suppliers (:conttype 1) or
-- with customers (-1); null when there is none.
select max(c.defnum) as defnum from contracts c where c.doctype = 8 * cast(:conttype as integer)
