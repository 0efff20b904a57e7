-- right: login
-- The functions that log rows or recycle bin rows name, in the language asked for.
select f.funid, coalesce(fn.name, f.classname) as name
from functions f
left join functionnames fn on fn.funid = f.funid
  and fn.langid = (select l.langid from languages l where l.shortname = :shortname)
where exists (select 1 from operlog ol where ol.funid = f.funid)
   or exists (select 1 from recyclebin rb where rb.funid = f.funid)
order by 2
