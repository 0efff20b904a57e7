-- right: login
-- The payment made at once with waybill-type document :wbillid, when it has
-- one and the session user may view that kind of document.
select first 1 p.paydocid, p.checked, p.docnum, p.ptypeid, p.total, p.mpersonid, p.accid, p.cashid, p.currid,
       p.ondate
from waybillpay wp
join paydoc p on p.paydocid = wp.paydocid
join waybilllist w on w.wbillid = wp.wbillid
where wp.wbillid = :wbillid
  and (cast(:session_userid as integer) = 0
       or exists (select 1 from useraccess ua join functions f on f.funid = ua.funid
                  where ua.userid = :session_userid and ua.canview = 1 and f.classname = fn_doc_class(w.wtype)))
order by p.paydocid
