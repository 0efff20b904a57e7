-- right: login
-- The enterprise requisites: one row.
select e.name, e.fullname, e.addr, e.phone, e.inn, e.kpp, e.okpo, e.certnum, e.ndspayer, e.logo
from entparams e
