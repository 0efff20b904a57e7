-- right: TfmDiscCards view
-- The discount cards that are not deleted, by number, with their holder and
-- what was bought with them: :pid 0 every card, a group's id the cards of that
-- group, anything else none.
select c.cardid, c.num, c.disctype, c.onvalue, c.expiredate, ka.name, ka.phone,
  coalesce(st.poscount, 0) as poscount, coalesce(st.total, 0) as total, c.grpid
from disccards c
join kagent ka on ka.kaid = c.kaid
left join dcstat st on st.cardid = c.cardid
where coalesce(c.deleted, 0) = 0 and (c.grpid = :pid or :pid = 0)
order by c.num, c.cardid
