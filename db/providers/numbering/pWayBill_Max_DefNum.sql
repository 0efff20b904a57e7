-- right: login
-- The largest default number of the documents of kind :wtype; null when there is none.
select max(w.defnum) as defnum from waybilllist w where w.wtype = :wtype
