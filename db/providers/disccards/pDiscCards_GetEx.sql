-- right: login
-- One discount card with its holder, the per cent in force (an accumulative
-- card's by the turnover it reached) and its position count and turnover.
select c.cardid, c.num, c.kaid, k.name, c.grpid, c.notes, c.expiredate, c.disctype, c.startsaldo,
       (select s.onvalue from sp_dc_percent(c.cardid) s) as onvalue,
       v.poscount, v.total
from disccards c
join v_disccards v on v.cardid = c.cardid
left join kagent k on k.kaid = c.kaid
where c.cardid = :cardid
