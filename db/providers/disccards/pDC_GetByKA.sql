-- right: login
-- The discount card of partner :kaid that is valid on :ondate (not deleted,
-- not expired before that day); the first one when the partner holds several.
select first 1 c.cardid
from disccards c
where c.kaid = cast(:kaid as integer)
  and coalesce(c.deleted, 0) = 0
  and (c.expiredate is null or c.expiredate >= cast(:ondate as date))
order by c.cardid
