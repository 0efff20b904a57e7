-- right: lookup
-- The name of partner or person :kaid.
select ka.name from kagent ka where ka.kaid = :kaid
