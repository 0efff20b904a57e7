-- right: login
select pc.checkcurrency, pc.wboutautowh, pc.accoutautowh, pc.rptype
from profcommon pc
where pc.profid = :profid
