-- right: login
-- macro grp: condition
-- The analogues of goods :matid: id, group and names of each, with its free
-- stock over the warehouses the session user may work with.
select m.matid as id, m.grpid, m.name, m.artikul, m.barcode, g.name as grpname, m.producer,
       c.name as country, ms.shortname as msrname, ch.notes,
       (select coalesce(sum(b.remain - b.rsv), 0)
        from sp_wmat_batches(current_timestamp, m.matid, null) b
        where b.postype = 0
          and (cast(:session_userid as integer) = 0
               or exists (select 1 from useraccesswh p where p.userid = :session_userid and p.wid = b.wid))) as remain
from matchange ch
join materials m on m.matid = ch.changeid
join measures ms on ms.mid = m.mid
left join matgroup g on g.grpid = m.grpid
left join countries c on c.cid = m.cid
where ch.matid = :matid %grp
order by upper(m.name), m.matid
