-- right: login
-- The numbering rows of own enterprise :kaid, one per document type (wtype -1,
-- 2, -9, -16): with autonum 1 the enterprise numbers the type from sequence gen.
select e.kaid, e.wtype, e.autonum, e.gen, e.preffix, e.suffix
from entexparams e
where e.kaid = :kaid
order by e.wtype
