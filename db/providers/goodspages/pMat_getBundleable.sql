-- right: login
-- What a bundle can be made of, as one tree: the goods under their groups and
-- the services under their service groups. id and pid are text keys unique
-- across both kinds ("g" goods group, "m" goods, "h" service group, "s"
-- service, "goods" and "services" the two roots); itemid is the goods or
-- service id itself, whose kind type tells: 14 goods, 15 a service, 0 a group
-- or root, which cannot be picked. Bundles themselves are not offered.
select cast('goods' as varchar(16)) as id, cast('' as varchar(16)) as pid, 0 as type, 0 as itemid,
       cast('' as varchar(255)) as name, cast('' as varchar(255)) as model, cast('' as varchar(20)) as msrname
from rdb$database
union all
select 'services', '', 0, 0, '', '', '' from rdb$database
union all
select 'g' || g.grpid, iif(g.pid = g.grpid, 'goods', 'g' || g.pid), 0, g.grpid, g.name, '', ''
from matgroup g
union all
select 'm' || m.matid, coalesce('g' || m.grpid, 'goods'), 14, m.matid, m.name, coalesce(m.artikul, ''),
       coalesce(ms.shortname, '')
from materials m
left join measures ms on ms.mid = m.mid
where coalesce(m.typeid, 0) = 0 and coalesce(m.archived, 0) = 0 and coalesce(m.deleted, 0) = 0
union all
select iif(s.isgrp = 1, 'h', 's') || s.svcid,
       iif(coalesce(s.pid, 0) = 0 or s.pid = s.svcid, 'services', 'h' || s.pid),
       iif(s.isgrp = 1, 0, 15), s.svcid, s.name, coalesce(s.artikul, ''), coalesce(ms.shortname, '')
from services s
left join measures ms on ms.mid = s.mid
