-- right: login
-- The own enterprises (ktype 3) that are not deleted; archived ones stay listed
-- because their documents still name them.
select k.kaid, k.name, k.fullname, k.ndspayer, k.def, k.inn, k.okpo, k.kpp, k.archived
from kagent k
where k.ktype = 3 and k.deleted = 0
order by k.name, k.kaid
