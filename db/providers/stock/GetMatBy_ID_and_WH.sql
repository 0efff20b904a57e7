-- right: login
-- As GetMatBy_ID, the warehouse chosen among the warehouses :wids lists ("1,4")
-- only.
select m.matid, m.name, ms.shortname as msrname, m.artikul, m.barcode, c.name as country, m.producer,
       g.name as grpname, m.serials,
       (select first 1 b.wid
        from sp_wmat_batches(current_timestamp, m.matid, null) b
        where b.postype = 0
          and position(',' || b.wid || ',' in ',' || replace(cast(:wids as varchar(4000)), ' ', '') || ',') > 0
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
