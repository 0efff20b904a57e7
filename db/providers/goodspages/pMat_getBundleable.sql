-- right: login
-- What a bundle can be made of, as one tree by name: the goods under their
-- groups and the services under their service groups, the top ones with no
-- parent (an empty pid). id and pid are text keys unique across both kinds
-- ("g" goods group, "m" goods, "h" service group, "s" service); itemid is the
-- goods or service id itself, whose kind type tells: 14 goods, 15 a service,
-- 0 a group, which cannot be picked. Bundles themselves are not offered.
select cast('g' || g.grpid as varchar(16)) as id,
       cast(iif(g.pid = g.grpid, '', 'g' || g.pid) as varchar(16)) as pid,
       0 as type, g.grpid as itemid, cast(g.name as varchar(255)) as name, cast('' as varchar(255)) as model,
       cast('' as varchar(20)) as msrname
from matgroup g
union all
select 'm' || m.matid, coalesce('g' || m.grpid, ''), 14, m.matid, m.name, coalesce(m.artikul, ''),
       coalesce(ms.shortname, '')
from materials m
left join measures ms on ms.mid = m.mid
where coalesce(m.typeid, 0) = 0 and coalesce(m.archived, 0) = 0 and coalesce(m.deleted, 0) = 0
union all
select iif(s.isgrp = 1, 'h', 's') || s.svcid,
       iif(coalesce(s.pid, 0) = 0 or s.pid = s.svcid, '', 'h' || s.pid),
       iif(s.isgrp = 1, 0, 15), s.svcid, s.name, coalesce(s.artikul, ''), coalesce(ms.shortname, '')
from services s
left join measures ms on ms.mid = s.mid
order by 5, 1
