-- right: TfmKAgent view
-- macro m: condition
-- The partners that are not deleted, archived ones only with :showarchived = 1,
-- with their balance at :ondate; the balance is withheld (null) from users who
-- may not see balances (f_ShowBallance). m narrows the list by the partner (ka),
-- as the partner lists' kind filter does (" and ka.ktype=2").
-- The balance is what sp_ka_saldo answers, read in place: the latest kept
-- balance up to :ondate, 0 without one. The partners come in the order of
-- ix_kagent_name_kaid, so their wide rows are never sorted.
select ka.kaid, ka.ktype, ka.name, ka.fullname, ka.job, ka.jobtype, ka.kakind,
       iif(cast(:session_userid as integer) = 0
             or exists (select 1 from useraccess ua join functions f on f.funid = ua.funid
                        where ua.userid = :session_userid and f.classname = 'f_ShowBallance' and ua.canview = 1),
           coalesce((select first 1 k.saldo from kagentsaldo k
                     where k.kaid = ka.kaid and k.ondate <= :ondate
                     order by k.ondate desc), 0),
           null) as saldo,
       ka.country, ka.district, ka.city, ka.address, ka.postindex, ka.phone, ka.fax, ka.inn, ka.certnum,
       ka.okpo, ka.kpp, ka.email, ka.www, ka.birthdate, ka.def, ka.notes, ka.archived, ka.ndspayer, ka.ptypeid
from kagent ka
where coalesce(ka.deleted, 0) = 0 and (:showarchived = 1 or coalesce(ka.archived, 0) = 0) %m
order by ka.name, ka.kaid
