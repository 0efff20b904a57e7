-- right: TfmKAgent modify
-- Whether partner :kaid has a balance at :ondate (1) or not (0), which
-- archiving checks; the figure itself stays with those who may see balances.
select iif(b.saldo <> 0, 1, 0) as hassaldo from sp_ka_saldo(:kaid, :ondate) b
