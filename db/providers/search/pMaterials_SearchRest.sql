-- right: TfmMaterials view
-- macro field: words name artikul barcode
-- macro match: words starting = containing
-- As pMaterials_Search, but only goods with free stock today (what arrived,
-- less what was issued and reserved), one hit per warehouse that holds some:
-- of the warehouses the session user may work with and, when :wids lists
-- warehouse ids ("1,4"), of those only. The first 50 by the field, then
-- warehouse; rest is the free amount there.
select first 50 m.matid, m.name, m.artikul, m.producer, ms.shortname as msrname, m.serials, m.barcode,
       g.name as grpname, c.name as country, s.wid, s.rest
from materials m
join measures ms on ms.mid = m.mid
left join matgroup g on g.grpid = m.grpid
left join countries c on c.cid = m.cid
join (select b.matid, b.wid, sum(b.amount) as rest
      from materials bm
      join sp_wmat_batches(current_timestamp, bm.matid, null) b on 1 = 1
      where bm.deleted = 0 and bm.archived = 0
        and upper(bm.%field) %match upper(cast(:text as varchar(255)))
        and b.postype = 0
        and (cast(:session_userid as integer) = 0
             or exists (select 1 from useraccesswh p where p.userid = :session_userid and p.wid = b.wid))
        and (coalesce(cast(:wids as varchar(4000)), '') = ''
             or position(',' || b.wid || ',' in ',' || replace(cast(:wids as varchar(4000)), ' ', '') || ',') > 0)
      group by b.matid, b.wid
      having sum(b.amount) > 0) s on s.matid = m.matid
order by m.%field, m.matid, s.wid
