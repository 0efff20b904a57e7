-- right: TfmKAgent modify
-- The start balance of partner :kaid (positive when we owe the partner) from
-- :startsaldodate on; both null take it away. An own enterprise has none, and
-- a partner with documents keeps the one it has: its balance comes from them.
update kagent k
set k.startsaldo = :startsaldo, k.startsaldodate = :startsaldodate
where k.kaid = :kaid and k.ktype <> 3
  and not exists (select 1 from waybilllist w where w.kaid = k.kaid and coalesce(w.deleted, 0) = 0)
  and not exists (select 1 from paydoc p where p.kaid = k.kaid and coalesce(p.deleted, 0) = 0)
