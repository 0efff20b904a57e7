-- right: login
-- The goods that already carry article :artikul, each named with its article.
select m.name || ' (' || m.artikul || ')' as matname, m.matid
from materials m
where m.artikul = :artikul
order by m.matid
