-- right: TfmKAgent view
-- macro m: condition
-- The partners that are not deleted, archived ones only with :showarchived = 1,
-- with their balance at :ondate; the balance is withheld (null) from users who
-- may not see balances (f_ShowBallance). m narrows the list by the partner (ka),
-- as the partner lists' kind filter does (" and ka.ktype=2").
select ka.kaid, ka.ktype, ka.name, ka.fullname, ka.job, ka.jobtype, ka.kakind,
       iif(v.sees = 1, (select b.saldo from sp_ka_saldo(ka.kaid, :ondate) b), null) as saldo,
       ka.country, ka.district, ka.city, ka.address, ka.postindex, ka.phone, ka.fax, ka.inn, ka.certnum,
       ka.okpo, ka.kpp, ka.email, ka.www, ka.birthdate, ka.def, ka.notes, ka.archived, ka.ndspayer, ka.ptypeid
from kagent ka
cross join (
  select iif(cast(:session_userid as integer) = 0
               or exists (select 1 from useraccess ua join functions f on f.funid = ua.funid
                          where ua.userid = :session_userid and f.classname = 'f_ShowBallance' and ua.canview = 1),
             1, 0) as sees
  from rdb$database
) v
where coalesce(ka.deleted, 0) = 0 and (:showarchived = 1 or coalesce(ka.archived, 0) = 0) %m
order by ka.name, ka.kaid
