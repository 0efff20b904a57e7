-- right: TfmUsers modify
-- Makes program user :userid the user of employee :kaid and of no other
-- partner; null leaves the employee without one. A partner that is no
-- employee gets none.
update kagent k
set k.userid = iif(k.kaid = :kaid and k.ktype = 2, cast(:userid as integer), null)
where k.kaid = :kaid or k.userid = :userid
