-- right: login
-- The export column profile of a list class in a profile of the session's
-- user: the grid columns (fieldname is the column's name) in their order.
select d.fieldname, d.checked
from expprofile e
join profiles p on p.profid = e.profid
join functions f on f.funid = e.funid
join expprofiledet d on d.expid = e.expid
where e.profid = :profid and p.userid = :session_userid and f.classname = :classname
order by d.num
