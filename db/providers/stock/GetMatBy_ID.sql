-- right: login
-- Goods :MatId with its measure, group and country; wid: of the warehouses the
-- session user may work with, the one holding most of it free today (null when
-- none holds any).
select m.matid, m.name, ms.shortname as msrname, m.artikul, m.barcode, c.name as country, m.producer,
       g.name as grpname, m.serials,
       (select first 1 b.wid
        from sp_wmat_batches(current_timestamp, m.matid, null) b
        where b.postype = 0
          and (cast(:session_userid as integer) = 0
               or exists (select 1 from useraccesswh p where p.userid = :session_userid and p.wid = b.wid))
        group by b.wid
        having sum(b.amount) > 0
        order by sum(b.amount) desc, b.wid) as wid
from materials m
join measures ms on ms.mid = m.mid
left join matgroup g on g.grpid = m.grpid
left join countries c on c.cid = m.cid
where m.matid = :MatId
