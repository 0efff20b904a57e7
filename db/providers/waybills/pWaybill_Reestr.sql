-- right: login
-- The documents of the trade kinds (incoming and outgoing waybills, invoices to
-- customers, returns from customers and to suppliers, supplier and customer
-- orders) that their journals list to the session user (sp_doc_journal: dated
-- from :fromdate to :todate, posted (:in_checked 1), not posted (0) or both
-- (-1)): of kind :in_wtype, or of every kind whose journal he may view (0); of
-- partner :in_kaid (0: every one); with what their posted payments paid, in
-- the base currency, which the database keeps. A kind left out is asked of
-- sp_doc_journal as no kind, since Firebird may call the procedure before it
-- filters the kinds.
select j.wbillid, j.num, j.ondate, j.kaid, j.currid, j.attnum, j.attdate, j.reason, j.checked, j.deleted,
       j.summall, j.wtype, j.nds, j.personid, j.received, j.todate, j.defnum, coalesce(wpd.summpay, 0) as summpay,
       j.notes, coalesce(ka.name, '') as kaname, j.docid
from sp_int_list('1, -1, 2, 6, -6, 16, -16') k
join sp_doc_journal(:session_userid,
                    iif(k.id = :in_wtype
                          or (cast(:in_wtype as integer) = 0
                              and fn_has_right(:session_userid, fn_doc_class(k.id), 'view')),
                        k.id, null),
                    :fromdate, :todate, :in_checked) j on 1 = 1
left join waybillpaid wpd on wpd.wbillid = j.wbillid
left join kagent ka on ka.kaid = j.kaid
where cast(:in_kaid as integer) = 0 or j.kaid = :in_kaid
order by j.ondate, j.wbillid
