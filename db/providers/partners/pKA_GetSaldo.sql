-- right: f_ShowBallance view
-- Partner :kaid's balance at :ondate, for those who may see balances.
select b.saldo from sp_ka_saldo(:kaid, :ondate) b
