-- right: login
-- The number of documents of the waybill table that name partner :kaid.
select count(*) as wbcount from waybilllist w where w.kaid = :kaid and coalesce(w.deleted, 0) = 0
