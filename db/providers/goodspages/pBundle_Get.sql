-- right: login
-- The components of bundle :bundleid in their order: itemtype 0 a goods item,
-- 1 a service; itemid the goods or service id.
select iif(k.matid is not null, 0, 1) as itemtype, coalesce(k.matid, k.svcid) as itemid,
       coalesce(m.name, s.name) as name, coalesce(m.artikul, s.artikul) as model,
       k.pos, k.quantity, ms.shortname as msrname
from matkits k
left join materials m on m.matid = k.matid
left join services s on s.svcid = k.svcid
left join measures ms on ms.mid = coalesce(m.mid, s.mid)
where k.bundleid = :bundleid
order by k.pos, k.kitid
