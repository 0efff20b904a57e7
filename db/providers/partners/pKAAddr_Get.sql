-- right: login
-- The addresses of a partner, the legal one (addrtype 0) first.
select a.addrid, a.kaid, a.addrtype, a.postindex, a.country, a.district, a.city, a.address
from kaaddr a
where a.kaid = :kaid
order by a.addrtype, a.addrid
