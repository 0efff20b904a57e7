-- right: login
-- The number of payment documents that name partner :kaid.
select count(*) as paydoccount from paydoc p where p.kaid = :kaid and coalesce(p.deleted, 0) = 0
