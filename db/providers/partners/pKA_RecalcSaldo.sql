-- right: TfmKAgent modify
-- Rebuilds partner :kaid's running balance from its start; the balance at
-- :ondate, as every later one, is then what its documents make it.
execute procedure sp_ka_recalc(:kaid, null)
