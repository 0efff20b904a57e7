-- right: login
-- The positions of contact persons stored so far, each once, for the drop-down of positions.
select distinct p.post
from agentpersons p
where trim(coalesce(p.post, '')) <> ''
order by p.post
