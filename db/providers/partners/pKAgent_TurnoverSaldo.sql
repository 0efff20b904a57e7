-- right: f_ShowBallance view
-- Partner :kaid's balance as a period beginning at :ondate opens: what its
-- documents dated before :ondate made it, with its start balance when that is
-- dated at or before :ondate. A start balance dated later opens inside the
-- period, on a row of its own, so the two never count it twice.
select coalesce((select first 1 s.saldo from kagentsaldo s
                 where s.kaid = ka.kaid and s.ondate < :ondate
                 order by s.ondate desc), 0)
       + iif(ka.startsaldodate = :ondate, coalesce(ka.startsaldo, 0), 0) as saldo
from kagent ka
where ka.kaid = :kaid
