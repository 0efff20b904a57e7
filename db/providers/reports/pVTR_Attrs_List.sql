-- right: admin
-- The report dictionary's attributes: the columns of every table and view.
select trim(rf.rdb$relation_name) as entname, trim(rf.rdb$field_name) as attrname,
       f.rdb$field_type as fieldtype, rf.rdb$field_position as pos
from rdb$relation_fields rf
join rdb$relations r on r.rdb$relation_name = rf.rdb$relation_name
join rdb$fields f on f.rdb$field_name = rf.rdb$field_source
where coalesce(r.rdb$system_flag, 0) = 0
order by 1, rf.rdb$field_position
