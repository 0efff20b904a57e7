-- right: admin
-- The report dictionary's entities: the tables and views of the database.
select trim(r.rdb$relation_name) as entname,
       case when r.rdb$view_blr is null then 0 else 1 end as isview
from rdb$relations r
where coalesce(r.rdb$system_flag, 0) = 0
order by 1
