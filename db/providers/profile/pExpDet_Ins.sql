-- right: login
-- One column of an export column profile (num counts from 1). A profile that
-- is not of the session user's own profile is refused (expid may not be empty).
insert into expprofiledet (expid, num, checked, fieldname)
values ((select e.expid from expprofile e join profiles p on p.profid = e.profid
         where e.expid = :expid and p.userid = :session_userid),
        :num, :checked, :fieldname)
