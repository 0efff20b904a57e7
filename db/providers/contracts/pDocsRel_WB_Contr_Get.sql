-- right: login
-- The contract of kind :doctype (-8 with a customer, 8 with a supplier) that
-- waybill :wbillid belongs to, when the session user may view that kind of
-- document.
select c.docid as rdocid
from waybilllist w
join docsrel r on r.docid = w.docid
join contracts c on c.docid = r.rdocid
where w.wbillid = :wbillid and c.doctype = cast(:doctype as integer)
  and (cast(:session_userid as integer) = 0
       or exists (select 1 from useraccess ua join functions f on f.funid = ua.funid
                  where ua.userid = :session_userid and ua.canview = 1 and f.classname = fn_doc_class(w.wtype)))
order by c.docid
