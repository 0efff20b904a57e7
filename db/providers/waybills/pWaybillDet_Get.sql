-- right: login
-- The positions of document :wbillid for its journal, goods (postype 0) and
-- services (postype 1) in their order: what, where, how many at which price,
-- VAT rate and rate of the currency; a service's norm. Only for a user who may
-- view the journal of the document's kind.
select r.posid, r.wbillid, r.matid, r.matname, r.msrname, r.wid, r.whname, r.amount, r.price, r.artikul, r.nds,
       r.onvalue, r.barcode, r.grpid, r.norm, r.postype, r.num
from (select d.posid, d.wbillid, d.matid, m.name as matname, ms.shortname as msrname, d.wid, wh.name as whname,
             d.amount, d.price, m.artikul, cast(d.nds as numeric(15,4)) as nds,
             coalesce(d.onvalue, w.onvalue, 1) as onvalue, m.barcode, m.grpid, cast(null as numeric(15,4)) as norm,
             0 as postype, d.num, w.wtype
      from waybilldet d
      join waybilllist w on w.wbillid = d.wbillid
      join materials m on m.matid = d.matid
      left join measures ms on ms.mid = m.mid
      left join warehouse wh on wh.wid = d.wid
      where d.wbillid = :wbillid
      union all
      select s.posid, s.wbillid, s.svcid, sv.name, ms.shortname, cast(null as integer), cast(null as varchar(64)),
             s.amount, s.price, sv.artikul, cast(s.nds as numeric(15,4)), coalesce(w.onvalue, 1),
             cast(null as varchar(128)), sv.pid, cast(s.norm as numeric(15,4)), 1, s.num, w.wtype
      from waybillsvc s
      join waybilllist w on w.wbillid = s.wbillid
      join services sv on sv.svcid = s.svcid
      left join measures ms on ms.mid = sv.mid
      where s.wbillid = :wbillid) r
where cast(:session_userid as integer) = 0
   or exists (select 1 from useraccess ua join functions f on f.funid = ua.funid
              where ua.userid = :session_userid and ua.canview = 1 and f.classname = fn_doc_class(r.wtype))
order by r.num, r.posid
