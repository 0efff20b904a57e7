/* The blocks of keys the application server gave the session of the attachment. */
execute block as
begin
  if (not exists (select 1 from rdb$relations where rdb$relation_name = 'KEYBLOCKS')) then
    execute statement 'create global temporary table keyblocks (
      counter varchar(63) not null,
      firstid integer not null,
      lastid integer not null,
      constraint pk_keyblocks primary key (counter, firstid)
    ) on commit preserve rows'^
end;

create or alter exception e_key_not_given 'Key @1 of @2 was not given to this session';
