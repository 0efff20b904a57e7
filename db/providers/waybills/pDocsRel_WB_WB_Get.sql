-- right: login
-- The waybill-type documents of kind :doctype (-16: a customer order, 16: a
-- supplier order) that waybill :wbillid ships or receives, when the session
-- user may view that kind of document.
select o.wbillid
from waybilllist w
join docsrel r on r.docid = w.docid
join waybilllist o on o.docid = r.rdocid
where w.wbillid = :wbillid and o.wtype = cast(:doctype as integer)
  and (cast(:session_userid as integer) = 0
       or exists (select 1 from useraccess ua join functions f on f.funid = ua.funid
                  where ua.userid = :session_userid and ua.canview = 1 and f.classname = fn_doc_class(w.wtype)))
order by o.wbillid
