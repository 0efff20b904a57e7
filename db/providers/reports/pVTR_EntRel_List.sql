-- right: admin
-- The report dictionary's relations: each foreign key, from the referring
-- table and column to the referred table and column.
select trim(fk.rdb$relation_name) as entname, trim(fks.rdb$field_name) as attrname,
       trim(pk.rdb$relation_name) as refentname, trim(pks.rdb$field_name) as refattrname,
       trim(fk.rdb$constraint_name) as relname
from rdb$relation_constraints fk
join rdb$ref_constraints rc on rc.rdb$constraint_name = fk.rdb$constraint_name
join rdb$relation_constraints pk on pk.rdb$constraint_name = rc.rdb$const_name_uq
join rdb$index_segments fks on fks.rdb$index_name = fk.rdb$index_name
join rdb$index_segments pks on pks.rdb$index_name = pk.rdb$index_name
  and pks.rdb$field_position = fks.rdb$field_position
where fk.rdb$constraint_type = 'FOREIGN KEY'
order by 1, 5, fks.rdb$field_position
