-- right: lookup
-- The partner :kaid as the document journals show it: names, contacts and
-- kind; an empty name and kind 0 when there is none.
select coalesce(ka.name, '') as kaname, ka.fullname as kafullname, ka.phone as kaphone, ka.address, ka.city,
       ka.district, ka.country, ka.postindex, ka.fax, ka.email, ka.www, coalesce(ka.ktype, 0) as katype
from rdb$database
left join kagent ka on ka.kaid = :kaid
