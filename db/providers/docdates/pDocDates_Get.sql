-- right: login
-- The first and last dates of the posted documents that are not deleted:
-- waybill-type documents (minwb, maxwb) and payments (minpd, maxpd); null
-- where there are none.
select (select min(w.ondate) from waybilllist w where w.checked = 1 and w.deleted = 0) as minwb,
       (select max(w.ondate) from waybilllist w where w.checked = 1 and w.deleted = 0) as maxwb,
       (select min(p.ondate) from paydoc p where p.checked = 1 and p.deleted = 0) as minpd,
       (select max(p.ondate) from paydoc p where p.checked = 1 and p.deleted = 0) as maxpd
from rdb$database
