-- right: login
-- The columns of an export column profile, when it is one of the session
-- user's own profile.
delete from expprofiledet d
where d.expid = :expid
  and exists (select 1 from expprofile e join profiles p on p.profid = e.profid
              where e.expid = d.expid and p.userid = :session_userid)
