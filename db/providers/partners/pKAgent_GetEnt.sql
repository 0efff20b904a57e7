-- right: login
-- The own enterprise that becomes the default one when the default one is
-- gone: an active one before an archived one, the oldest first; no row when
-- there is none.
select first 1 k.kaid
from kagent k
where k.ktype = 3 and coalesce(k.deleted, 0) = 0
order by coalesce(k.archived, 0), k.kaid
