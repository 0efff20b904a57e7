-- right: login
-- The waybill-type document of global id :docid: its key, kind, date, partner and
-- posting mark, for a journal to find it. Only for a user who may view the
-- journal of its kind.
select w.wbillid, w.wtype, w.ondate, w.kaid, w.checked
from waybilllist w
where w.docid = :docid
  and (cast(:session_userid as integer) = 0
       or exists (select 1 from useraccess ua join functions f on f.funid = ua.funid
                  where ua.userid = :session_userid and ua.canview = 1 and f.classname = fn_doc_class(w.wtype)))
