-- right: login
-- The goods other than :matid that already carry article :artikul, each named
-- with its article.
select m.name || ' (' || m.artikul || ')' as matname, m.matid
from materials m
where m.artikul = :artikul and m.matid <> :matid
order by m.matid
