-- right: login
-- The dates of partner :kaid's documents that move its balance (posted, not
-- deleted) from :ondate on, one row per document, oldest first.
select t.ondate from v_ka_turns t where t.kaid = :kaid and t.ondate >= :ondate order by t.ondate
