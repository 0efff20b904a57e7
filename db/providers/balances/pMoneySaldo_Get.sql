-- right: TfmFinance view
-- The money of every cash desk (saldotype 0) and own account (1) in each
-- currency at the end of the day :ondate, with the currency's rate of that day.
select s.saldotype, s.cashid, s.accid, s.currid, c.shortname, s.saldo,
       coalesce((select first 1 r.onvalue from currencyrate r
                 where r.currid = s.currid and r.ondate <= cast(:ondate as date)
                 order by r.ondate desc),
                iif(c.def = 1, cast(1 as d_rate), null)) as onvalue
from sp_moneysaldos(dateadd(-1 millisecond to cast(dateadd(1 day to cast(:ondate as date)) as timestamp))) s
join currency c on c.currid = s.currid
order by s.saldotype, s.cashid, s.accid, s.currid
