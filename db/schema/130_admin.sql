/* Maintenance procedures the application server runs: index statistics and
   the table helpers of copying tables between databases through external
   tables. */

create exception e_admin_name 'Not a plain table name: @1';
create exception e_admin_table 'No such table: @1';

set term ^ ;

/* The stored name of a user table (not a view, not a system table), or null
   when there is none. A name goes into dynamic SQL only after this check:
   letters, digits and "_", not starting with a digit. */
create function fn_user_table (tablename varchar(63)) returns varchar(31) as
declare relname varchar(31);
begin
  if (tablename is null or char_length(tablename) > 31
      or not tablename similar to '[A-Za-z_][A-Za-z0-9_]*') then
    exception e_admin_name using (tablename);
  select trim(rdb$relation_name) from rdb$relations
    where rdb$relation_name = upper(:tablename)
      and coalesce(rdb$system_flag, 0) = 0 and rdb$view_blr is null
    into :relname;
  return relname;
end^

/* Recomputes the selectivity of every index of the user tables. */
create procedure sp_update_stat as
declare indexname varchar(31);
begin
  for select trim(i.rdb$index_name) from rdb$indices i
      join rdb$relations r on r.rdb$relation_name = i.rdb$relation_name
      where coalesce(r.rdb$system_flag, 0) = 0
      into :indexname do
    execute statement 'set statistics index "' || replace(indexname, '"', '""') || '"';
end^

/* One row: the table's column definitions as DDL text (ddl) and the list of
   its column expressions (cols) that loads the table back from a copy. Text
   columns come back as nullif(<COLUMN>,'') because the copy holds an empty
   text where the table held null. Computed columns are left out. */
create procedure sp_extract_tddl (tablename varchar(63))
returns (relname varchar(31), ddl varchar(6000), cols varchar(6000))
as
declare colname varchar(31);
declare coltype smallint;
declare subtype smallint;
declare colprecision smallint;
declare colscale smallint;
declare charlength smallint;
declare charset varchar(31);
declare dbcharset varchar(31);
declare typetext varchar(80);
begin
  relname = fn_user_table(tablename);
  if (relname is null) then
    exception e_admin_table using (tablename);
  select trim(coalesce(rdb$character_set_name, 'NONE')) from rdb$database into :dbcharset;
  for select trim(rf.rdb$field_name), f.rdb$field_type, f.rdb$field_sub_type, f.rdb$field_precision,
        f.rdb$field_scale, f.rdb$character_length, trim(cs.rdb$character_set_name)
      from rdb$relation_fields rf
      join rdb$fields f on f.rdb$field_name = rf.rdb$field_source
      left join rdb$character_sets cs on cs.rdb$character_set_id = f.rdb$character_set_id
      where rf.rdb$relation_name = :relname and f.rdb$computed_blr is null
      order by rf.rdb$field_position
      into :colname, :coltype, :subtype, :colprecision, :colscale, :charlength, :charset do
  begin
    if (coltype in (7, 8, 16) and colscale < 0) then
      typetext = iif(subtype = 2, 'DECIMAL(', 'NUMERIC(') || colprecision || ',' || (-colscale) || ')';
    else
      typetext = decode(coltype, 7, 'SMALLINT', 8, 'INTEGER', 16, 'BIGINT', 10, 'FLOAT', 27, 'DOUBLE PRECISION',
        12, 'DATE', 13, 'TIME', 35, 'TIMESTAMP', 23, 'BOOLEAN', 14, 'CHAR(' || charlength || ')',
        37, 'VARCHAR(' || charlength || ')', 261, 'BLOB SUB_TYPE ' || subtype);
    if ((coltype in (14, 37) or (coltype = 261 and subtype = 1)) and charset <> dbcharset) then
      typetext = typetext || ' CHARACTER SET ' || charset;
    ddl = coalesce(ddl || ', ', '') || colname || ' ' || typetext;
    cols = coalesce(cols || ', ', '') || iif(coltype in (14, 37), 'nullif(' || colname || ','''')', colname);
  end
  suspend;
end^

/* Drops the named table when it exists. */
create procedure sp_drop_table (tablename varchar(63)) as
declare relname varchar(31);
begin
  relname = fn_user_table(tablename);
  if (relname is not null) then
    execute statement 'drop table "' || relname || '"';
end^

set term ; ^
