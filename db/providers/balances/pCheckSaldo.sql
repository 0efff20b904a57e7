-- right: login
-- The money in currency :currid at :ondate in cash desk :cashid, or, when no
-- cash desk is given, in own bank account :accid: posted payments in less out.
select s.saldo from sp_moneysaldo(:ondate, :currid, :cashid, :accid) s
