-- right: login
-- One business partner with its legal address as the partner row keeps it.
select k.kaid, k.ktype, k.kakind, k.name, k.fullname, k.birthdate, k.inn, k.okpo, k.kpp, k.certnum,
       k.ndspayer, k.phone, k.email, k.www, k.fax, k.address, k.country, k.district, k.city, k.postindex,
       k.notes, k.userid, k.ptypeid, k.job, k.jobtype, k.def, k.startsaldo, k.startsaldodate, k.archived
from kagent k
where k.kaid = :kaid
