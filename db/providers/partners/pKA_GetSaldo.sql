-- right: TfmKAgent modify
-- Partner :kaid's balance at :ondate, which archiving checks.
select b.saldo from sp_ka_saldo(:kaid, :ondate) b
