-- right: login
-- The documents linked to document :docid either way (made from, shipping,
-- paying or belonging to it, or it to them) and the payments made with it: kind,
-- posting mark, number, date, sum and currency. Only for a user who may view the
-- journal of the document's kind.
select l.ldocid as docid, dd.doctype, coalesce(w.checked, p.checked, k.checked, t.checked) as checked,
       coalesce(w.num, p.docnum, k.num, t.num) as num, coalesce(w.ondate, p.ondate, k.ondate, t.ondate) as ondate,
       coalesce(w.summall, p.total, k.summ, t.summall) as summ, c.shortname
from (select r.rdocid as ldocid from docsrel r where r.docid = :docid
      union
      select r.docid from docsrel r where r.rdocid = :docid
      union
      select pd.docid from waybilllist ow
      join waybillpay wp on wp.wbillid = ow.wbillid
      join paydoc pd on pd.paydocid = wp.paydocid
      where ow.docid = :docid) l
join docs dd on dd.docid = l.ldocid
left join waybilllist w on w.docid = l.ldocid
left join paydoc p on p.docid = l.ldocid
left join contracts k on k.docid = l.ldocid
left join taxwb t on t.docid = l.ldocid
left join currency c on c.currid = coalesce(w.currid, p.currid, k.currid)
where cast(:session_userid as integer) = 0
   or exists (select 1 from docs cd
              join functions f on f.classname = fn_doc_class(cd.doctype)
              join useraccess ua on ua.funid = f.funid
              where cd.docid = :docid and ua.userid = :session_userid and ua.canview = 1)
order by 4, 1
