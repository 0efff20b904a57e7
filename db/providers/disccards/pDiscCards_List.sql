-- right: TfmDiscCards view
-- The discount cards of group :pid that are not deleted: 0 every card, -1 the
-- cards of no group; with their holder, its phone and their figures.
select c.cardid, c.num, c.disctype, (select s.onvalue from sp_dc_percent(c.cardid) s) as onvalue, c.expiredate,
       k.name, k.phone, v.poscount, v.total, c.grpid
from disccards c
join v_disccards v on v.cardid = c.cardid
left join kagent k on k.kaid = c.kaid
where c.deleted = 0
  and (cast(:pid as integer) = 0
       or (cast(:pid as integer) = -1 and c.grpid is null)
       or c.grpid = cast(:pid as integer))
order by c.num, c.cardid
